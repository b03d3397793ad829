// The site's files: written only when their bytes change (through a temporary and a rename, so
// that nothing is written through a link and a reader never sees half a file), always below OUT.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

// How many files the build wrote (the incremental run writes none).
extern std::atomic<long> SiteFilesWritten;

// Writes bytes as OUT/relative (relative made of URL parts and '/', never "..") when the file is
// missing or differs; false with the reason.
bool WriteSiteFile(const std::filesystem::path& out, const std::string& relative,
                   const std::string& bytes, std::string& error);
// The whole of a file, false when it cannot be read.
bool ReadWholeSiteFile(const std::filesystem::path& path, std::string& bytes);

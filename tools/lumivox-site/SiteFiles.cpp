// The site's files, written only when their bytes change (SiteFiles.h).
#include "tools/lumivox-site/SiteFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Atomic so that threads writing files at once lose no count; unchanged files and failed writes
// leave it alone.
std::atomic<long> SiteFilesWritten{0};

bool ReadWholeSiteFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

bool WriteSiteFile(const fs::path& out, const std::string& relative, const std::string& bytes,
                   std::string& error) {
  // Two dots are refused wherever they stand, so a name such as "a..b" is refused as well.
  if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos) {
    error = "refused to write outside the site: " + relative;
    return false;
  }
  const fs::path target = out / relative;
  std::error_code ec;
  // symlink_status does not follow a link, so a link at target never counts as unchanged and the
  // rename replaces it. Sizes are compared first to spare reading a file that must differ.
  if (fs::is_regular_file(fs::symlink_status(target, ec))) {
    std::string old;
    if (fs::file_size(target, ec) == bytes.size() && ReadWholeSiteFile(target, old) &&
        old == bytes) {
      return true;
    }
  }
  fs::create_directories(target.parent_path(), ec);
  std::string hidden = target.filename().string();
  hidden.insert(hidden.begin(), '.');
  hidden.append(".tmp");
  hidden.append(std::to_string(getpid()));
  // Kept in the target's own folder so that the rename need not cross file systems; the process
  // number keeps parallel processes apart.
  const fs::path temporary = target.parent_path() / hidden;
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    error = "cannot write " + target.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is called first so that the file is closed even after a short write; it also reports
  // errors that surface only when buffered bytes are flushed.
  if (std::fclose(f) != 0 || !written) {
    fs::remove(temporary, ec);
    error = "cannot write " + target.string();
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    error = "cannot write " + target.string() + ": " + ec.message();
    return false;
  }
  ++SiteFilesWritten;
  return true;
}

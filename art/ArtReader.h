// Reading an art file of any format the engine knows into a canvas: the format told from the
// SAUCE record, the file's name and its content, then the format's own reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "art/ArtFormats.h"
#include "art/Canvas.h"
#include "art/Sauce.h"

struct ArtPiece {
  ArtFormat Format = ArtFormat::Unknown;
  SauceRecord Sauce;
  ArtCanvas Canvas;
};

const char* ArtFormatName(ArtFormat format);
// The format by the one rule of precedence: a signature in the first bytes, then the SAUCE
// record, then the file's extension, then the content (text that is no binary is ANSI).
ArtFormat DetectArtFormat(const std::string& fileName, const uint8_t* data, size_t size,
                          const SauceRecord& sauce);
// False, with a one-line reason for the listing, when the bytes are not art the engine reads.
bool ReadArtFile(const std::string& fileName, const uint8_t* data, size_t size, ArtPiece& piece,
                 std::string& reason);

// Bytes that are no text art: a known binary signature, or mostly control bytes or NULs.
bool LooksLikeBinary(const uint8_t* data, size_t size);

// The readers of each format: the bytes up to sauce.ContentEnd into the canvas.
bool ReadAnsiArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                 std::string& reason);
bool ReadXBinArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                 std::string& reason);
bool ReadBinArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                std::string& reason);
bool ReadArtWorxArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                    std::string& reason);
bool ReadIceDrawArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                    std::string& reason);
bool ReadTundraDrawArt(const uint8_t* data, size_t size, const SauceRecord& sauce,
                       ArtCanvas& canvas, std::string& reason);
bool ReadPcBoardArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                    std::string& reason);
bool ReadAvatarArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                   std::string& reason);

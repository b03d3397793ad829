// What the engine does with input that is broken, hostile or far too big: a reason or a note,
// a canvas inside its limits, never a crash or a canvas the input's claims inflate.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "art/ArtReader.h"

namespace {

// Passes damaged or exaggerated bytes through ReadArtFile under a file name and checks the limits
// of what comes back. When a canvas is expected, ExpectWellFormed holds its size to the engine's
// maxima, and HasNote finds the message that tells what was lost. When a refusal is expected, the
// result must be false. SauceRecordBytes makes the trailing record with which a test claims a
// width or comments.
bool Read(const std::string& name, const std::string& bytes, ArtPiece& piece, std::string& reason) {
  return ReadArtFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece,
                     reason);
}

bool HasNote(const ArtCanvas& canvas, const std::string& part) {
  for (const std::string& note : canvas.Notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

void ExpectWellFormed(const ArtCanvas& c, const std::string& what) {
  EXPECT_GE(c.Width, 1) << what;
  EXPECT_LE(c.Width, kArtMaxColumns) << what;
  EXPECT_LE(c.Height, kArtMaxRows) << what;
  // The width is widened first so that the product isn't computed in int. A height of 0 passes,
  // provided there are no cells.
  EXPECT_EQ(c.Cells.size(), static_cast<size_t>(c.Width) * c.Height) << what;
  EXPECT_LE(c.Cells.size(), kArtMaxCells) << what;
}

std::string SauceRecordBytes(uint16_t width, uint8_t comments) {
  std::string r(128, '\0');
  r.replace(0, 7, "SAUCE00");
  r[94] = 1;
  r[95] = 1;
  // Low byte first: 4096 is stored as 0x00, 0x10. No comment block is written, so a nonzero
  // comment count has nothing behind it.
  r[96] = static_cast<char>(width & 0xFF);
  r[97] = static_cast<char>(width >> 8);
  r[104] = static_cast<char>(comments);
  return r;
}

TEST(ArtBadInput, BinaryFilesAreRefused) {
  std::string noise;
  // A fixed seed gives the same bytes on each run. The top byte is taken because the low bits of
  // such a generator repeat quickly.
  uint32_t seed = 7;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>(seed >> 24);
  }
  for (const char* name : {"noise.dat", "noise.ans", "noise"}) {
    ArtPiece piece;
    std::string reason;
    EXPECT_FALSE(Read(name, noise, piece, reason)) << name;
    EXPECT_NE(reason.find("binary"), std::string::npos) << name << ": " << reason;
  }
  ArtPiece piece;
  std::string reason;
  EXPECT_FALSE(Read("a.ans",
                    "\x7f"
                    "ELF\x02\x01\x01" +
                        std::string(100, 'x'),
                    piece, reason));
}

TEST(ArtBadInput, EveryCutOfASequenceEndsCleanly) {
  const std::string whole = "ab\x1b[1;33;44mc\x1b[?33h\x1b[0;40 D\x1bP1;2q#0~\x1b\\d\x1b]0;t\a";
  // Starts at 1, since an empty input would have no 'a' to look for.
  for (size_t cut = 1; cut <= whole.size(); ++cut) {
    ArtPiece piece;
    std::string reason;
    const std::string bytes = whole.substr(0, cut);
    ASSERT_TRUE(Read("a.ans", bytes, piece, reason)) << cut;
    ExpectWellFormed(piece.Canvas, "cut at " + std::to_string(cut));
    EXPECT_EQ(piece.Canvas.At(0, 0).Glyph, 'a');
  }
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(Read("a.ans", "ab\x1b[1;3", piece, reason));
  EXPECT_TRUE(HasNote(piece.Canvas, "inside an escape sequence"));
}

TEST(ArtBadInput, AbsurdSauceClaims) {
  struct Case {
    uint16_t Width;
    uint8_t Comments;
    int ExpectedWidth;
  };
  for (Case c :
       {Case{0, 0, 80}, Case{65535, 0, kArtMaxColumns}, Case{80, 255, 80}, Case{1, 0, 1}}) {
    ArtPiece piece;
    std::string reason;
    ASSERT_TRUE(Read("a.ans",
                     std::string(300, 'x') + "\x1a" + SauceRecordBytes(c.Width, c.Comments), piece,
                     reason));
    ExpectWellFormed(piece.Canvas, std::to_string(c.Width));
    EXPECT_EQ(piece.Canvas.Width, c.ExpectedWidth);
    // Rounded up: 300 glyphs at 80 columns give 379 / 80 = 4 rows, at 1 column 300.
    EXPECT_EQ(piece.Canvas.Height, (300 + c.ExpectedWidth - 1) / c.ExpectedWidth);
  }
}

TEST(ArtBadInput, AHugeLineIsCutAtTheRowLimit) {
  // Ten megabytes without a line end: 131,072 rows of 80, cut at the limit with a note.
  const std::string line(10u << 20, '\xdb');
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(Read("a.ans", line, piece, reason));
  ExpectWellFormed(piece.Canvas, "huge line");
  EXPECT_EQ(piece.Canvas.Height, kArtMaxRows);
  EXPECT_TRUE(HasNote(piece.Canvas, "cut at"));
}

TEST(ArtBadInput, AWideCanvasHasFewerRows) {
  const std::string text(4096 * 5000, 'x');
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(Read("a.ans", text + "\x1a" + SauceRecordBytes(4096, 0), piece, reason));
  ExpectWellFormed(piece.Canvas, "wide");
  // The text offers 5,000 full rows; at this width the limit on cells decides the height, not the
  // limit on rows.
  EXPECT_EQ(piece.Canvas.Height, static_cast<int>(kArtMaxCells / 4096));
}

TEST(ArtBadInput, MovesCannotInflateTheCanvas) {
  // Large counts in a few bytes: each move stops at the screen's edge, so a handful of bytes
  // makes a screenful at most.
  for (const std::string& bytes :
       {std::string("\x1b[65535;65535Hx"), std::string("\x1b[99999999999Bx"),
        std::string("\x1b[65535Ex"), std::string("x\x1b[65535b"), std::string("\x1b[65535dx"),
        std::string("\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21Hx")}) {
    ArtPiece piece;
    std::string reason;
    ASSERT_TRUE(Read("a.ans", bytes, piece, reason));
    ExpectWellFormed(piece.Canvas, bytes);
    // The bound is 50 and not 25 because a position may ask for a taller screen. Obeyed in full,
    // the repeat case would draw 65,536 glyphs, or 820 rows.
    EXPECT_LE(piece.Canvas.Height, 50) << bytes;
  }
}

TEST(ArtBadInput, AnUnendedControlStringHidesOnlyWhatFollowsIt) {
  ArtPiece piece;
  std::string reason;
  ASSERT_TRUE(Read("a.ans", "visible\r\n\x1bP" + std::string(100000, 'q'), piece, reason));
  // Drawn as text, the 100,000 letters would fill 1,250 rows of 80. The line end before them adds
  // no second row either.
  EXPECT_EQ(piece.Canvas.Height, 1);
  EXPECT_TRUE(HasNote(piece.Canvas, "inside an escape sequence"));
}

}  // namespace

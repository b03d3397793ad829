// The demo collection's generator: the PCX encoder and both pictures decode back to what was
// drawn, the tune loads in the module player with its four channels and plays for one to two
// minutes, and every art file keeps the rules the viewer relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <set>
#include <string>
#include <vector>

#include "picturefile/PcxEncoder.h"
#include "tools/collection/Conversion.h"
#include "tools/lumivox-demo/ArtFile.h"
#include "tools/lumivox-demo/Collection.h"
#include "tools/lumivox-demo/PcxWriter.h"
#include "tools/lumivox-demo/Pictures.h"
#include "tools/lumivox-demo/Tune.h"

namespace {

// Decodes count bytes of PCX run-length data from data[at], advancing at.
std::vector<uint8_t> DecodeRuns(const std::string& data, size_t& at, size_t count) {
  std::vector<uint8_t> out;
  // Decoding stops at whichever comes first, count bytes decoded or the end of the data, so
  // cut-off data gives a short result. A run is added whole even when it passes count, so a run
  // that crosses the end of a scan line makes the result longer than count and the callers'
  // comparisons fail.
  while (out.size() < count && at < data.size()) {
    uint8_t b = static_cast<uint8_t>(data[at++]);
    // Two set top bits mark a run whose length is in the low six bits: C5 09 is five nines. A
    // single byte of C0 or more therefore has to be stored as a run of one, C1 C0, or it would be
    // read as a length.
    if ((b & 0xC0) == 0xC0) {
      uint8_t v = static_cast<uint8_t>(data[at++]);
      out.insert(out.end(), b & 0x3F, v);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

int Word(const std::string& s, size_t at) {
  // The low byte comes first: 40 01 gives 0x140, which is 320. The casts matter where char is
  // signed, because a byte of 0x80 or more would otherwise extend its sign over the high bits.
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

TEST(DemoPcx, RunsAreAtMost63AndHighBytesAlwaysComeAsRuns) {
  struct Case {
    std::vector<uint8_t> Bytes;
    // Built from a C literal, which ends at the first zero byte, so a case whose encoding holds a
    // zero would need a length given as well.
    std::string Expected;
  };
  // The lengths sit around the limit of 63, the most six bits can hold. 64 sevens become FF 07 and
  // a plain 07, while 100 bytes of D0 split into 63 (FF) and 37 (E5, which is C0 + 37).
  const Case cases[] = {
      {{1, 2, 3}, std::string("\x01\x02\x03")},
      {{0xC0}, std::string("\xC1\xC0")},
      {{0xFF, 0xFF}, std::string("\xC2\xFF")},
      {std::vector<uint8_t>(63, 7), std::string("\xFF\x07")},
      {std::vector<uint8_t>(64, 7), std::string("\xFF\x07\x07")},
      {std::vector<uint8_t>(100, 0xD0), std::string("\xFF\xD0\xE5\xD0")},
      {{5, 5, 0xC5, 9}, std::string("\xC2\x05\xC1\xC5\x09")},
  };
  for (const Case& c : cases) {
    std::string out;
    EncodePcxRun(c.Bytes.data(), c.Bytes.size(), out);
    EXPECT_EQ(out, c.Expected);
    size_t at = 0;
    EXPECT_EQ(DecodeRuns(out, at, c.Bytes.size()), c.Bytes);
  }
}

TEST(DemoPcx, OpeningPictureIs320x200In256ColoursWithItsTrailer) {
  Picture p = DrawOpeningPicture();
  std::string file = MakePcx256(p.Width, p.Height, p.Pixels, p.Palette);
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  EXPECT_EQ(file[65], 1);
  // The header holds the first and last column, both inclusive, so columns 0 to 319 make a width
  // of 320.
  EXPECT_EQ(Word(file, 8) - Word(file, 4) + 1, 320);
  EXPECT_EQ(Word(file, 10) - Word(file, 6) + 1, 200);
  // This has to stop the test, as the trailer's position below is an unsigned subtraction that
  // would wrap round on a shorter file. 128 is the header's length.
  ASSERT_GT(file.size(), 128u + 769u);
  // The trailer is one marker byte of 12 and 256 colours of three bytes: 1 + 768 = 769.
  size_t trailer = file.size() - 769;
  EXPECT_EQ(file[trailer], 12);
  size_t at = 128;
  for (int y = 0; y < 200; ++y) {
    // Each scan line is decoded on its own from where the last one ended, which also proves that
    // no run crosses from one line into the next.
    std::vector<uint8_t> line = DecodeRuns(file, at, Word(file, 66));
    // A line of the wrong length leaves the position out of step for every later line, so the test
    // ends at the first one.
    ASSERT_EQ(line.size(), 320u);
    ASSERT_TRUE(std::equal(line.begin(), line.end(), p.Pixels.begin() + y * 320)) << y;
  }
  // The picture data must end exactly where the palette's marker stands, with no bytes over.
  EXPECT_EQ(at, trailer);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(file[trailer + 1 + i * 3]), p.Palette[i].R);
  }
  std::set<uint8_t> used(p.Pixels.begin(), p.Pixels.end());
  EXPECT_GT(used.size(), 100u) << "a picture worth looking at uses many colours";
}

TEST(DemoPcx, ClosingPictureIs640x480InFourPlanesWithItsHeaderColours) {
  Picture p = DrawClosingPicture();
  std::string file = MakePcx16(p.Width, p.Height, p.Pixels, p.Palette);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[3], 1);
  EXPECT_EQ(file[65], 4);
  // One bit for each of 640 dots takes 80 bytes in each plane.
  EXPECT_EQ(Word(file, 66), 80);
  EXPECT_EQ(Word(file, 8) + 1, 640);
  EXPECT_EQ(Word(file, 10) + 1, 480);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(file[16 + i * 3]), p.Palette[i].R);
    EXPECT_EQ(static_cast<uint8_t>(file[18 + i * 3]), p.Palette[i].B);
  }
  size_t at = 128;
  for (int y = 0; y < 480; ++y) {
    std::vector<uint8_t> planes[4];
    // The four planes of a line follow one another in the file, plane 0 first, so the decoding
    // order here must stay line by line and then plane by plane.
    for (int k = 0; k < 4; ++k) planes[k] = DecodeRuns(file, at, 80);
    for (int x = 0; x < 640; ++x) {
      int colour = 0;
      // Plane k supplies bit k of the colour, and the leftmost dot is a byte's highest bit. Dot 10
      // is in byte 1 at shift 5; if only planes 0 and 2 have it set, its colour is 5.
      for (int k = 0; k < 4; ++k) colour |= ((planes[k][x / 8] >> (7 - x % 8)) & 1) << k;
      ASSERT_EQ(colour, p.Pixels[y * 640 + x]) << x << "," << y;
    }
  }
  // The 16 colours are in the header, so nothing follows the picture data.
  EXPECT_EQ(at, file.size());
  std::set<uint8_t> used(p.Pixels.begin(), p.Pixels.end());
  EXPECT_EQ(used.size(), 16u);
}

TEST(DemoTune, LoadsAsAFourChannelModuleOfOneToTwoMinutesThatLoops) {
  std::string bytes = WriteMod(ComposeTune());
  // The signature's place follows from the MOD layout: 20 bytes of title, 31 sample headers of 30,
  // two single bytes and 128 bytes of pattern order make 1080.
  EXPECT_EQ(bytes.substr(1080, 4), "M.K.");
  openmpt::module mod(bytes.data(), bytes.size());
  EXPECT_EQ(mod.get_num_channels(), 4);
  EXPECT_GE(mod.get_num_samples(), 7);
  double seconds = mod.get_duration_seconds();
  EXPECT_GT(seconds, 60);
  EXPECT_LT(seconds, 120);
  // It is music: the first ten seconds carry sound, and with looping on it plays past its end.
  mod.set_repeat_count(-1);
  // Each buffer holds one second at 48000 frames a second.
  std::vector<float> left(48000), right(48000);
  double energy = 0;
  size_t frames = 0;
  for (int second = 0; second < 10; ++second) {
    frames += mod.read(48000, 48000, left.data(), right.data());
    for (float v : left) energy += v * v;
  }
  EXPECT_EQ(frames, 480000u);
  // The root of the mean square of the left channel, on a scale where full volume is about 1. It
  // rules out silence and near silence.
  EXPECT_GT(std::sqrt(energy / frames), 0.02);
  // Starting one second before the end and asking for three seconds gives all the frames only if
  // the player goes back into the tune.
  mod.set_position_seconds(seconds - 1);
  size_t after = 0;
  for (int i = 0; i < 3; ++i) after += mod.read(48000, 48000, left.data(), right.data());
  EXPECT_EQ(after, 3u * 48000) << "the tune loops instead of ending";
}

// The visible width of a line: escape sequences take no columns.
int VisibleWidth(const std::string& line) {
  int width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      // This moves past the Esc and the bracket, and the loop below it stops on the final letter,
      // which the for loop's own step then passes. "\x1b[1;31mAB" has a width of 2. An Esc without
      // a bracket counts as a column.
      i += 2;
      while (i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
    } else {
      ++width;
    }
  }
  return width;
}

TEST(DemoArt, EveryPieceHasAShortHeaderCrLfLinesAndStaysWithin79Columns) {
  std::vector<DrawnArt> art;
  std::string error;
  ASSERT_TRUE(CollectArt(LUMIVOX_DEMO_ART_DIR, art, error)) << error;
  EXPECT_GE(art.size(), 8u);
  EXPECT_LE(art.size(), 12u);
  std::set<std::string> names;
  for (const DrawnArt& a : art) {
    SCOPED_TRACE(a.File.FileName);
    // The insertion reports false for a name already in the set, so two pieces cannot share a file
    // name.
    EXPECT_TRUE(names.insert(a.File.FileName).second);
    EXPECT_LE(a.File.Description.size(), 28u);
    EXPECT_EQ(a.File.Description.find('"'), std::string::npos);
    // The marked pieces are an artist's files (XBin, or rows too long for a line), made into
    // collection files by the pack (TheMarkedPiecesNeedTheirMarkers).
    if (a.NeedsMarkers) continue;
    std::string bytes = ArtFileBytes(a.File);
    // Searching backwards from position 0 can match only there, so this tests that the file begins
    // with the header line.
    EXPECT_EQ(bytes.rfind("@@DESCRIPT \"" + a.File.Description + "\"\r\n", 0), 0u);
    // The text ends at the end-of-file mark, which keeps the binary SAUCE record out of the
    // control character check. Without a mark the whole file is taken.
    std::string text = bytes.substr(0, bytes.find('\x1a'));
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        EXPECT_EQ(text[i - 1], '\r');
      }
      if (c == '\r') {
        // For a carriage return at the very end this reads the string's terminating zero, so the
        // check fails there as it should.
        EXPECT_EQ(text[i + 1], '\n');
      }
      if (c < 32) {
        EXPECT_TRUE(c == '\r' || c == '\n' || c == 27) << "control " << int(c);
      }
    }
    if (a.Picture.Height == 0) continue;  // the positioned piece places its own parts
    size_t start = 0;
    while (start < a.File.Body.size()) {
      size_t end = a.File.Body.find("\r\n", start);
      EXPECT_LT(VisibleWidth(a.File.Body.substr(start, end - start)), 80);
      start = end + 2;
    }
  }
}

TEST(DemoArt, TheCollectionHoldsEachKindOfPiece) {
  std::vector<DrawnArt> art;
  std::string error;
  ASSERT_TRUE(CollectArt(LUMIVOX_DEMO_ART_DIR, art, error)) << error;
  // The result refers into art, so art must not change while a piece found here is in use.
  auto find = [&](const std::string& name) -> const DrawnArt& {
    for (const DrawnArt& a : art) {
      if (a.File.FileName == name) return a;
    }
    ADD_FAILURE() << name << " missing";
    return art.front();
  };
  // The colour chart shows every foreground on every background.
  std::set<int> attributes;
  const ArtCanvas& chart = find("COLOURS.ANS").Picture;
  for (const ArtCell& c : chart.Cells) attributes.insert(c.Attribute);
  // Only eight backgrounds are tried because the attribute's top bit means blinking here, which
  // leaves three bits for the background: 16 x 8 = 128 attributes.
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) EXPECT_TRUE(attributes.count(Attr(fg, bg))) << fg << bg;
  }
  EXPECT_GE(find("DESCENT.ANS").Picture.Height, 200);
  // The positioned piece: 16 lines that place their parts and save and restore the cursor.
  const std::string& desk = find("DESK.ANS").File.Body;
  size_t lines = 0;
  for (size_t i = desk.find("\r\n"); i != std::string::npos; i = desk.find("\r\n", i + 2)) ++lines;
  EXPECT_EQ(lines, 16u);
  EXPECT_NE(desk.find("\x1b[s"), std::string::npos);
  EXPECT_NE(desk.find("\x1b[u"), std::string::npos);
  EXPECT_NE(desk.find("\x1b[16;1H"), std::string::npos);
  // Blinking cells, and a SAUCE record after an end-of-file mark.
  bool blinks = false;
  for (const DrawnArt& a : art) {
    for (const ArtCell& c : a.Picture.Cells) blinks |= (c.Attribute & 0x80) != 0;
  }
  EXPECT_TRUE(blinks);
  bool sauce = false;
  for (const DrawnArt& a : art) {
    if (!a.File.HasSauce) continue;
    std::string bytes = ArtFileBytes(a.File);
    // The record is the file's last 128 bytes and the mark is the byte before it, so a shorter
    // file would make the positions below wrap round.
    ASSERT_GE(bytes.size(), 129u);
    EXPECT_EQ(bytes[bytes.size() - 129], '\x1a');
    EXPECT_EQ(bytes.substr(bytes.size() - 128, 7), "SAUCE00");
    sauce = true;
  }
  EXPECT_TRUE(sauce);
}

// One piece for each of the markers the viewer's own format cannot do without, and each of
// them packed with it.
TEST(DemoArt, TheMarkedPiecesNeedTheirMarkers) {
  std::vector<DrawnArt> art;
  std::string error;
  ASSERT_TRUE(CollectArt(LUMIVOX_DEMO_ART_DIR, art, error)) << error;
  std::vector<PackEntry> entries;
  for (const DrawnArt& a : art) {
    if (!a.NeedsMarkers) continue;
    // The entry's function keeps its own copy of the source bytes, so it does not depend on the
    // loop's variables when the conversion calls it later.
    entries.push_back(
        {a.File.FileName, [source = ArtSourceBytes(a.File)](std::string& bytes, std::string&) {
           bytes = source;
           return true;
         }});
  }
  ConversionReport report;
  // The last function accepts whatever it is given and keeps nothing, as the checks below need
  // only the report.
  ASSERT_TRUE(ConvertArt(
      entries, CollectionDataFiles(),
      [](const std::string&, const std::string&, std::string&) { return true; }, report, error))
      << error;
  // Each row pairs a source file with a pointer to the one member of FileMarks that must be set
  // for it, so a single loop can test different markers.
  const struct {
    const char* File;
    bool FileMarks::*Mark;
  } kinds[] = {{"RAINBOW.ANS", &FileMarks::FullRows},
               {"EDGE.XB", &FileMarks::Column80},
               {"OUTLINE.XB", &FileMarks::OwnFont},
               {"SUNSET.XB", &FileMarks::OwnPalette}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.File);
    // Without this flag a piece absent from the report would pass, since none of the checks in the
    // loop would run for it.
    bool found = false;
    for (const PieceReport& p : report.Pieces) {
      if (p.Source != k.File) continue;
      found = true;
      EXPECT_TRUE(p.Converted);
      EXPECT_TRUE(p.Marks.*k.Mark);
      EXPECT_EQ(p.Column80 + p.Unwritable + p.TooLongCells, 0);
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace

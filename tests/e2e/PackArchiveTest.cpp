// Packs as released, end to end: lumivox-pack on an archive (or a folder of the art formats),
// the collection paged through in the headless viewer, and the window rows of the dumps put
// together again must equal the art engine's canvas of each entry (its own palette mapped to the
// VGA's colours) cell for cell, the listed lost cells aside. The pack's module is the music the
// viewer plays, its picture the opening picture it shows; damaged entries are listed and the
// rest packed; a pack with nothing to show writes nothing; lumivox-view shows a pack and
// removes its folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "media/ModuleChoice.h"
#include "media/PackFile.h"
#include "media/Picture.h"
#include "picturefile/PcxEncoder.h"
#include "picturefile/PngReader.h"
#include "tests/support/CollectionView.h"
#include "tests/support/Corpus.h"
#include "tests/support/ModWriter.h"
#include "tests/support/PackedPieces.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/WavFile.h"
#include "tools/collection/Conversion.h"

namespace fs = std::filesystem;

namespace {

int RunTool(const std::string& tool, const std::string& arguments, std::string& output,
            const std::string& environment = "") {
  std::string command =
      environment + " '" + std::string(LUMIVOX_BUILD_DIR) + "/" + tool + "' " + arguments + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

// A zip of stored members written here, so that a test can bend what a real zip never holds:
// a wrong CRC, a name that climbs out of the folder.
struct Member {
  std::string Name, Data;
  bool WrongCrc = false;
  bool Encrypted = false;  // flagged as needing a password
};

void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

std::string StoredZip(const std::vector<Member>& members) {
  std::string out, directory;
  for (const Member& m : members) {
    uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(m.Data.data()), static_cast<uInt>(m.Data.size())));
    if (m.WrongCrc) crc ^= 0x5A5A5A5A;
    uint32_t offset = static_cast<uint32_t>(out.size());
    auto common = [&](std::string& s) {
      Put16(s, 10);                   // version needed
      Put16(s, m.Encrypted ? 1 : 0);  // flags
      Put16(s, 0);                    // stored
      Put16(s, 0);                    // time
      Put16(s, 0x21);
      Put32(s, crc);
      Put32(s, static_cast<uint32_t>(m.Data.size()));
      Put32(s, static_cast<uint32_t>(m.Data.size()));
      Put16(s, static_cast<unsigned>(m.Name.size()));
      Put16(s, 0);  // extra
    };
    out += "PK\x03\x04";
    common(out);
    out += m.Name + m.Data;
    directory += "PK\x01\x02";
    Put16(directory, 20);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += m.Name;
  }
  uint32_t at = static_cast<uint32_t>(out.size());
  out += directory;
  out += "PK\x05\x06";
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(members.size()));
  Put16(out, static_cast<unsigned>(members.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, at);
  Put16(out, 0);
  return out;
}

bool IsMedia(const std::string& name) {
  const std::string e = PackFileExtension(name);
  return HasModuleExtension(name) || e == "gif" || e == "png" || e == "pcx" || e == "jpg" ||
         e == "jpeg";
}

// What the source holds as the packer should see it: the art entries by name, in its order.
std::vector<std::pair<std::string, std::string>> ArtOf(const std::string& source) {
  std::vector<std::pair<std::string, std::string>> art;
  if (fs::is_directory(source)) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(source)) {
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      if (!IsMedia(n)) art.emplace_back(n, ReadFileBytes(source + "/" + n));
    }
    return art;
  }
  ArchiveContents contents;
  EXPECT_TRUE(ReadArchiveFile(source, ArchiveLimits{}, contents)) << contents.Error;
  for (const ArchiveEntry& e : contents.Entries) {
    if (e.Error.empty() && !IsMedia(e.Path)) {
      art.emplace_back(e.Path, std::string(e.Bytes.begin(), e.Bytes.end()));
    }
  }
  return art;
}

// Packs source (a folder or an archive) with the real binary, views the collection, and holds
// every piece against the engine's canvas of its entry.
void RoundTrip(const std::string& source, const std::string& dest, CellTally& tally,
               std::string* listing = nullptr) {
  std::string output;
  ASSERT_EQ(RunTool("lumivox-pack", Quoted(source) + " " + Quoted(dest), output), 0) << output;
  if (listing) *listing = output;
  std::vector<std::pair<std::string, std::string>> art = ArtOf(source);
  std::vector<PackEntry> entries;
  for (const auto& [name, bytes] : art) {
    entries.push_back({name, [&bytes = bytes](std::string& out, std::string&) {
                         out = bytes;
                         return true;
                       }});
  }
  std::map<std::string, std::string> files;
  ConversionReport report;
  std::string error;
  ASSERT_TRUE(ConvertInProcess(entries, files, report, error)) << error;
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(ReadFileBytes(dest + "/" + name), bytes) << name << " as the library makes it";
  }
  std::vector<ViewedFile> viewed;
  ASSERT_TRUE(ViewCollection(dest, viewed, error)) << error;
  std::vector<std::string> failures;
  ComparePieces(
      report, viewed,
      [&](size_t i, const PieceReport& piece, ArtCanvas& canvas, std::string& reason) {
        const std::string& bytes = art[i].second;
        ArtPiece engine;
        if (!ReadArtFile(PackFileLastPart(piece.Source),
                         reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), engine,
                         reason)) {
          return false;
        }
        // What the viewer shows: the piece's own colours where its files carry them.
        if (!piece.Marks.OwnPalette) MapCanvasToVgaColours(engine.Canvas);
        canvas = std::move(engine.Canvas);
        return true;
      },
      tally, failures);
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

TEST(PackArchive, EveryArtFormatShowsAsTheEnginesCanvas) {
  std::string source = CorpusFolder("formats");
  if (!fs::is_directory(source)) SKIP_WITHOUT(CorpusMissing("formats"));
  TempDir root;
  CellTally tally;
  std::string listing;
  RoundTrip(source, root / "collection", tally, &listing);
  EXPECT_EQ(tally.Different, 0);
  EXPECT_GE(tally.Pieces, 30);
  EXPECT_LT(tally.Lost * 100, tally.Compared) << tally.Lost << " lost";
  // Pieces with their own palette and font say so, and their files carry them: nothing is
  // shown in the VGA's colours or font instead; the module and a picture became the
  // collection's.
  EXPECT_NE(listing.find("its own palette"), std::string::npos) << listing;
  EXPECT_NE(listing.find("its own font"), std::string::npos) << listing;
  EXPECT_NE(listing.find("own palette, own font"), std::string::npos) << listing;
  for (const char* gone : {"shown as background", "cells lost", "shown in the VGA's", "nearest"}) {
    EXPECT_EQ(listing.find(gone), std::string::npos) << gone << "\n" << listing;
  }
  EXPECT_NE(listing.find("sx_XC-SLOW2.S3M"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(root / "collection/Vok.VKM"), ReadFileBytes(source + "/sx_XC-SLOW2.S3M"));
}

TEST(PackArchive, RealPacksShowEveryPieceWhole) {
  std::string packs = CorpusFolder("packs");
  if (!fs::is_directory(packs)) SKIP_WITHOUT(CorpusMissing("packs"));
  // A release of 1995, the mock packs with folders and a zip inside the zip, and old methods
  // (shrink, reduce, implode).
  for (const char* name :
       {"pack_ode2ptk.zip", "fx_16c_mock-multiple-subdirs.zip", "fx_16c_mock-with-archive.zip",
        "fx_sc_Zip.implode.zip", "fx_sc_Zip.reduce4.zip", "fx_sc_Zip.shrink.zip"}) {
    SCOPED_TRACE(name);
    TempDir root;
    CellTally tally;
    RoundTrip(packs + "/" + name, root / "collection", tally);
    EXPECT_EQ(tally.Different, 0);
    EXPECT_GE(tally.Pieces, 1);
  }
  // The zip inside the zip: its piece is in the collection too.
  TempDir root;
  std::string output;
  ASSERT_EQ(
      RunTool("lumivox-pack",
              Quoted(packs + "/fx_16c_mock-with-archive.zip") + " " + Quoted(root / "c"), output),
      0);
  EXPECT_NE(output.find("mock.zip/test.txt"), std::string::npos) << output;
}

double Loudness(const WavData& wav) {
  double energy = 0;
  for (int16_t s : wav.Samples) energy += static_cast<double>(s) * s;
  return wav.Samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(wav.Samples.size()));
}

TEST(PackArchive, TheReleasesOwnModuleIsTheMusicThatPlays) {
  std::string pack = CorpusFolder("packs") + "/pack_ode2ptk.zip";
  if (!fs::exists(pack)) SKIP_WITHOUT(CorpusMissing("packs"));
  TempDir root;
  std::string output, dest = root / "collection";
  ASSERT_EQ(RunTool("lumivox-pack", Quoted(pack) + " " + Quoted(dest), output), 0) << output;
  EXPECT_NE(output.find("ODE2PTK.MOD                  the collection's music (Vok.VKM)"),
            std::string::npos)
      << output;
  ArchiveContents contents;
  ASSERT_TRUE(ReadArchiveFile(pack, ArchiveLimits{}, contents));
  std::string module;
  for (const ArchiveEntry& e : contents.Entries) {
    if (e.Path == "ODE2PTK.MOD") module.assign(e.Bytes.begin(), e.Bytes.end());
  }
  EXPECT_EQ(ReadFileBytes(dest + "/Vok.VKM"), module);
  RunResult r = RunLumivox(dest, {}, {{"LUMIVOX_KEYS", "Esc"}, {"LUMIVOX_AUDIO", root / "a.wav"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  WavData wav;
  std::string error;
  ASSERT_TRUE(ReadWav(root / "a.wav", wav, error)) << error;
  ASSERT_GT(wav.Frames(), static_cast<size_t>(wav.Rate) * 4);
  EXPECT_GT(Loudness(wav), 300.0) << "the WAV is all but silent";
}

// A picture of four coloured quarters, 200x100: scaled into 320x200 with its shape kept.
std::string QuartersPcx() {
  PcxPicture p = BlankPcx(200, 100, 8, 1);
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) p.TrailerColours[(i + 1) * 3 + c] = colours[i][c];
  }
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) p.At(x, y) = static_cast<uint8_t>(1 + (x >= 100) + 2 * (y >= 50));
  }
  return EncodePcx(p);
}

TEST(PackArchive, ThePacksPictureIsTheOpeningPictureShown) {
  TempDir root;
  std::string pcx = QuartersPcx();
  WriteFileBytes(root / "pack.zip", StoredZip({{"ART.ANS", "\x1b[1;33mhello\x1b[0m\r\n"},
                                               {"LOGO.PCX", pcx},
                                               {"TUNE.MOD", MakeMod()}}));
  std::string output, dest = root / "collection";
  ASSERT_EQ(RunTool("lumivox-pack", Quoted(root / "pack.zip") + " " + Quoted(dest), output), 0)
      << output;
  EXPECT_NE(output.find("LOGO.PCX                     the opening picture (Vok.vkp)"),
            std::string::npos)
      << output;
  std::string shown = ReadFileBytes(dest + "/Vok.vkp");
  RgbPicture want;
  std::string reason;
  ASSERT_TRUE(
      DecodePcxPicture(reinterpret_cast<const uint8_t*>(shown.data()), shown.size(), want, reason))
      << reason;
  ASSERT_EQ(want.Width, 320);
  ASSERT_EQ(want.Height, 200);
  RunResult r = RunLumivox(dest, {}, {{"LUMIVOX_KEYS", "Esc"}, {"LUMIVOX_DUMP_PNG", "1"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  const Dump* opening = nullptr;
  std::vector<Dump> dumps = ReadDumps(dest);
  for (const Dump& d : dumps) {
    if (d.Kind == "fadein" && !d.Png.empty()) {
      opening = &d;
      break;
    }
  }
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->Mode, 19);
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(dest + "/dumps/" + opening->Png, png));
  // The quarters at their places (the picture fills the width: 320x160 between bars), the bars
  // black.
  int matches = 0, samples = 0;
  for (int y = 5; y < 200; y += 10) {
    for (int x = 5; x < 320; x += 10) {
      const uint8_t* rgb = &want.Rgb[(static_cast<size_t>(y) * 320 + x) * 3];
      uint32_t got = png.At(x * png.Width / 320, y * png.Height / 200);
      ++samples;
      matches += std::abs(static_cast<int>(got >> 16) - rgb[0]) <= 8 &&
                 std::abs(static_cast<int>((got >> 8) & 0xFF) - rgb[1]) <= 8 &&
                 std::abs(static_cast<int>(got & 0xFF) - rgb[2]) <= 8;
    }
  }
  EXPECT_EQ(matches, samples);
  const uint8_t* topLeft = &want.Rgb[(static_cast<size_t>(60) * 320 + 60) * 3];
  EXPECT_TRUE(topLeft[0] > 200 && topLeft[1] < 50 && topLeft[2] < 50) << "the red quarter";
  const uint8_t* bar = &want.Rgb[(static_cast<size_t>(5) * 320 + 160) * 3];
  EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << "the bar above the picture";

  // --no-picture keeps the demo's, --picture and --music name files outside the pack.
  std::string demo = std::string(LUMIVOX_BUILD_DIR) + "/demo";
  output.clear();
  ASSERT_EQ(RunTool("lumivox-pack",
                    "--no-picture --music " + Quoted(root / "pack.zip") + " " +
                        Quoted(root / "pack.zip") + " " + Quoted(root / "c2"),
                    output),
            1)
      << "a zip is no module: " << output;
  WriteFileBytes(root / "own.mod", MakeMod(8));
  WriteFileBytes(root / "own.pcx", pcx);
  output.clear();
  ASSERT_EQ(RunTool("lumivox-pack",
                    "--no-picture --music " + Quoted(root / "own.mod") + " " +
                        Quoted(root / "pack.zip") + " " + Quoted(root / "c3"),
                    output),
            0)
      << output;
  EXPECT_EQ(ReadFileBytes(root / "c3/Vok.vkp"), ReadFileBytes(demo + "/Vok.vkp"));
  EXPECT_EQ(ReadFileBytes(root / "c3/Vok.VKM"), MakeMod(8));
  output.clear();
  ASSERT_EQ(RunTool("lumivox-pack",
                    "--picture " + Quoted(root / "own.pcx") + " --music tune.mod " +
                        Quoted(root / "pack.zip") + " " + Quoted(root / "c4"),
                    output),
            0)
      << output;
  EXPECT_EQ(ReadFileBytes(root / "c4/Vok.vkp"), shown);
  EXPECT_EQ(ReadFileBytes(root / "c4/Vok.VKM"), MakeMod());
}

TEST(PackArchive, DamagedEntriesAreListedAndTheRestPacked) {
  TempDir root;
  const std::string good = "\x1b[1;32mgood art\x1b[0m\r\n";
  std::string zip = StoredZip({{"GOOD.ANS", good},
                               {"BADCRC.ANS", "this entry's CRC is wrong\r\n", true},
                               {"../../EVIL.ANS", "climbing out\r\n"},
                               {"/etc/ABSOLUTE.ANS", "absolute\r\n"},
                               {"SECRET.ANS", "0123456789abcdefghij", false, true}});
  WriteFileBytes(root / "bad.zip", zip);
  std::string output, dest = root / "collection";
  ASSERT_EQ(RunTool("lumivox-pack", Quoted(root / "bad.zip") + " " + Quoted(dest), output), 0)
      << output;
  EXPECT_TRUE(fs::exists(dest + "/GOOD.ANS"));
  for (const char* listed : {"BADCRC.ANS", "EVIL.ANS", "ABSOLUTE.ANS", "SECRET.ANS"}) {
    size_t at = output.find(listed);
    ASSERT_NE(at, std::string::npos) << listed << "\n" << output;
    EXPECT_NE(output.find("left out", at), std::string::npos) << output;
  }
  EXPECT_FALSE(fs::exists(dest + "/BADCRC.ANS"));
  EXPECT_FALSE(fs::exists(dest + "/SECRET.ANS"));
  for (const auto& e : fs::recursive_directory_iterator(root.Path)) {
    EXPECT_EQ(e.path().filename().string().find("EVIL"), std::string::npos) << e.path();
  }

  // A zip cut short: what can be read of it is packed.
  std::string two = StoredZip({{"FIRST.ANS", good}, {"SECOND.ANS", std::string(4000, 'x')}});
  WriteFileBytes(root / "cut.zip", two.substr(0, two.size() / 2));
  output.clear();
  EXPECT_EQ(RunTool("lumivox-pack", Quoted(root / "cut.zip") + " " + Quoted(root / "c2"), output),
            0)
      << output;
  EXPECT_TRUE(fs::exists(root / "c2/FIRST.ANS")) << output;

  // Nothing usable: no collection, exit code 1.
  struct Case {
    const char* What;
    std::string Bytes;
  };
  const Case cases[] = {
      {"only a wrong CRC", StoredZip({{"BAD.ANS", "wrong\r\n", true}})},
      {"only names out of the folder", StoredZip({{"../UP.ANS", "up\r\n"}})},
      {"cut before its first entry ends", two.substr(0, 40)},
      {"only a module", StoredZip({{"TUNE.MOD", MakeMod()}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes(root / "none.zip", c.Bytes);
    output.clear();
    EXPECT_EQ(
        RunTool("lumivox-pack", Quoted(root / "none.zip") + " " + Quoted(root / "none"), output), 1)
        << output;
    EXPECT_FALSE(fs::exists(root / "none")) << output;
  }
}

// A member's name with a control byte: written cleaned, and the listing's note shows the name
// as it was stored (escaped), not the cleaned name a second time.
TEST(PackArchive, ACleanedNameIsNotedAsItWasStored) {
  TempDir root;
  WriteFileBytes(root / "odd.zip", StoredZip({{"odd\x1bname.ans", "odd\r\n"}}));
  std::string output, dest = root / "collection";
  ASSERT_EQ(RunTool("lumivox-pack", Quoted(root / "odd.zip") + " " + Quoted(dest), output), 0)
      << output;
  EXPECT_TRUE(fs::exists(dest + "/odd_name.ans")) << output;
  EXPECT_NE(output.find("note: name cleaned from \"odd\\033name.ans\""), std::string::npos)
      << output;
  EXPECT_EQ(output.find_first_of("\x1b"), std::string::npos) << "no control byte printed";
}

TEST(PackArchive, LumivoxViewShowsAPackAndRemovesItsFolder) {
  TempDir root;
  fs::create_directory(root / "tmp");
  WriteFileBytes(root / "pack.zip", StoredZip({{"art/HELLO.ANS", "\x1b[1;31mhello\x1b[0m\r\n"},
                                               {"TUNE.MOD", MakeMod()}}));
  std::string output;
  int code = RunTool("lumivox-view", Quoted(root / "pack.zip"), output,
                     "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=" + Quoted(root / "tmp") +
                         " LUMIVOX_HOST=headless LUMIVOX_KEYS=Enter,Esc,Esc");
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("Lumivox v1.o3"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_empty(root / "tmp")) << "the temporary collection is left behind";
}

// A folder that holds packs: their entries are packed with the folder's own files, named
// under the archive, and a module inside one of them is the music (text named like a module
// is art).
TEST(PackArchive, ArchivesInAFolderArePackedWithIt) {
  TempDir root;
  fs::create_directories(root / "art/sub");
  WriteFileBytes(root / "art/OWN.ANS", "\x1b[1;36mthe folder's own\x1b[0m\r\n");
  WriteFileBytes(root / "art/sub/pack.zip",
                 StoredZip({{"INNER.ANS", "\x1b[1;35mfrom the pack\x1b[0m\r\n"},
                            {"TUNE.MOD", MakeMod()},
                            {"BAD.ANS", "wrong\r\n", true},
                            // A module's extension, and iCE-coloured art's.
                            {"BRIGHT.ICE", "\x1b[5;44mbright\x1b[0m\r\n"}}));
  std::string output, dest = root / "collection";
  ASSERT_EQ(RunTool("lumivox-pack", Quoted(root / "art") + " " + Quoted(dest), output), 0)
      << output;
  EXPECT_NE(output.find("sub/pack.zip/INNER.ANS"), std::string::npos) << output;
  EXPECT_NE(output.find("sub/pack.zip/BAD.ANS"), std::string::npos) << output;
  size_t tune = output.find("sub/pack.zip/TUNE.MOD");
  ASSERT_NE(tune, std::string::npos) << output;
  EXPECT_EQ(output.find("the collection's music (Vok.VKM)", tune), output.find('\n', tune) - 32)
      << output;
  EXPECT_EQ(ReadFileBytes(dest + "/INNER.ANS").rfind("@@DESCRIPT \"INNER\"", 0), 0u);
  EXPECT_EQ(ReadFileBytes(dest + "/OWN.ANS").rfind("@@DESCRIPT \"OWN\"", 0), 0u);
  EXPECT_EQ(ReadFileBytes(dest + "/BRIGHT.ICE").rfind("@@DESCRIPT \"BRIGHT\"", 0), 0u);
  EXPECT_EQ(ReadFileBytes(dest + "/Vok.VKM"), MakeMod());
  EXPECT_FALSE(fs::exists(dest + "/pack.zip"));
}

// The packs of the corpus open in the viewer through lumivox-view, and leave nothing behind:
// one of each zip method of PKZIP for DOS (the largest, shrunk; reduced; imploded; deflated),
// the releases, and the zip inside a zip (the archive tests read every pack of the corpus).
TEST(PackArchive, LumivoxViewStartsTheViewerOnRealPacks) {
  std::string packs = CorpusFolder("packs");
  if (!fs::is_directory(packs)) SKIP_WITHOUT(CorpusMissing("packs"));
  TempDir root;
  fs::create_directory(root / "tmp");
  for (const char* name : {"fx_d2s_PKZ80A1.ZIP", "fx_d2s_PKZ80B4.ZIP", "fx_d2s_PKZ110EI.ZIP",
                           "fx_d2s_PKZ204EX.ZIP", "pack_ode2ptk.zip", "zipw_HDKSC.ZIP",
                           "zipw_grumpy_MODEX104.ZIP", "fx_16c_mock-with-archive.zip"}) {
    fs::path pack = fs::path(packs) / name;
    SCOPED_TRACE(name);
    std::string output;
    int code = RunTool("lumivox-view", Quoted(pack.string()), output,
                       "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=" + Quoted(root / "tmp") +
                           " LUMIVOX_HOST=headless LUMIVOX_KEYS=Enter,Esc,Esc");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("Lumivox v1.o3"), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
  }
}

}  // namespace

// lumivox-pack's listing made from records built here (no run of the program), and the names
// and titles the conversion gives: why a name changed, pieces titled alike told apart within
// the menu's width, a name too long for a file system leaving out only its piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/PackFixtures.h"
#include "tools/collection/Conversion.h"
#include "tools/lumivox-pack/PackListing.h"

namespace {

// A piece that was converted, with one part for each name in files and the same title on the piece
// and its parts. Source is the name in the pack and files the names written; where they differ,
// the test must set Renamed and Renaming itself, since nothing here compares them.
PieceReport ConvertedPiece(const std::string& source, const std::string& title,
                           const std::vector<std::string>& files) {
  PieceReport p;
  p.Source = source;
  p.Description = title;
  p.Converted = true;
  for (const std::string& f : files) {
    PartFile part;
    part.FileName = f;
    part.Description = title;
    p.Parts.push_back(part);
  }
  return p;
}

// Converted keeps its default here; the reason in LeftOut is what the listing prints after "left
// out:".
PieceReport LeftOut(const std::string& source, const std::string& reason) {
  PieceReport p;
  p.Source = source;
  p.LeftOut = reason;
  return p;
}

// Splits a listing into lines without their newlines. The text must end in a newline; an empty
// text gives no lines, and "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Entries whose bytes are held, as an archive's members are.
std::vector<PackEntry> Held(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<PackEntry> entries;
  for (const auto& [name, bytes] : files) {
    // The two members between name and bytes stay empty. The shared vector owns a copy of the
    // bytes, so an entry outlives the strings it was built from.
    entries.push_back(
        {name, {}, {}, std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end())});
  }
  return entries;
}

// What one conversion gave: its report, and the written files by name, so that tests can look at
// the contents without touching a disk.
struct Conversion {
  ConversionReport Report;
  std::map<std::string, std::string> Files;
  std::string Error;
  bool Ok = false;
};

// Runs the real ConvertArt with a writer that stores each file in the map. The writer reports
// success every time, so a failure in Ok or Error comes from the conversion and not from writing.
// A second file of the same name would replace the first in the map.
Conversion Convert(const std::vector<PackEntry>& entries) {
  Conversion c;
  c.Ok = ConvertArt(
      entries, CollectionDataFiles(),
      [&](const std::string& name, const std::string& bytes, std::string&) {
        c.Files[name] = bytes;
        return true;
      },
      c.Report, c.Error);
  return c;
}

// The first line of a written file without its line end; a file with no "\r\n" is returned whole.
std::string Header(const std::string& file) {
  return file.substr(0, file.find("\r\n"));
}

// Every kind of entry appears once, so each form of line has its place in the expected text:
// plain, split, renamed for either reason, cut, left out, skipped, noted, and the four fates of a
// media file.
TEST(PackListing, EveryEntryWhatItBecameAndTheSummary) {
  ConversionReport report;
  PieceReport split = ConvertedPiece("wide.ans", "Wide", {"wide-1.ans", "wide-2.ans"});
  split.SplitReason = "wider than 80 columns";
  PieceReport renamed = ConvertedPiece("VOK.VKM", "Vok", {"VOK-art.VKM"});
  renamed.Renamed = true;
  renamed.Renaming = "its name is a data file's";
  PieceReport clash = ConvertedPiece("b.ans", "b", {"b-art.ans"});
  clash.Renamed = true;
  clash.Renaming = "another piece has its name";
  PieceReport cut = ConvertedPiece("edge.ans", "Edge", {"edge.ans"});
  // Three glyphs here against one row and one cell below make the listing show both its plural and
  // its singular wording.
  cut.Column80 = 3;
  cut.TooLongRows = 1;
  cut.TooLongCells = 1;
  cut.Ice = true;
  cut.Notes = {"its own palette"};
  report.Pieces = {ConvertedPiece("PLAIN.ANS", "PLAIN", {"PLAIN.ANS"}),
                   split,
                   renamed,
                   clash,
                   cut,
                   LeftOut("gone.ans", "cannot read: Permission denied"),
                   LeftOut("prog.exe", "binary, not text art")};
  // The count of files is a field of its own, set to agree with the parts above: 1 + 2 + 1 + 1 + 1
  // = 6.
  report.Files = 6;
  PackContents pack;
  pack.Skipped = {{"link.ans", "a link out of the source (to /etc/passwd): not followed"}};
  // The raw escape byte in this note must come out as the text \033, so that a file name cannot
  // send controls to the terminal showing the listing.
  pack.Notes = {{"odd_name.ans", "name cleaned from \"odd\x1bname.ans\""}};
  pack.Media = Held({{"TUNE.S3M", "x"}, {"OTHER.MOD", "y"}, {"broken.xm", "z"}, {"pic.gif", "w"}});
  MediaChoice media;
  // The last member is true for a file of the pack itself, which is then described on its own
  // line; the test of music from elsewhere passes false.
  media.Music = {"TUNE.S3M", {}, true};
  media.Picture = {"pic.gif", {}, true};
  // A refusal is one string, the name and then the reason; the listing has to match the name to
  // its entry and print the reason there.
  media.Refused = {"broken.xm: libopenmpt cannot read it"};

  // Pieces come in report order, then skipped entries, notes, media and the summary. Its 3 left
  // out are gone.ans, prog.exe and link.ans; broken.xm has a "left out" line too but is not
  // counted there.
  const std::vector<std::string> expected = {
      "  PLAIN.ANS                    \"PLAIN\"",
      "  wide.ans                     \"Wide\"",
      "                               split in 2 parts (wider than 80 columns): wide-1.ans "
      "wide-2.ans",
      "  VOK.VKM                      \"Vok\"",
      "                               written as VOK-art.VKM (its name is a data file's)",
      "  b.ans                        \"b\"",
      "                               written as b-art.ans (another piece has its name)",
      "  edge.ans                     \"Edge\" iCE colours",
      "                               cut: 3 glyphs in column 80 shown as background; 1 row too "
      "long for a line: 1 cell lost",
      "                               note: its own palette",
      "  gone.ans                     left out: cannot read: Permission denied",
      "  prog.exe                     left out: binary, not text art",
      "  link.ans                     left out: a link out of the source (to /etc/passwd): not "
      "followed",
      "  odd_name.ans                 note: name cleaned from \"odd\\033name.ans\"",
      "  TUNE.S3M                     the collection's music (Vok.VKM)",
      "  OTHER.MOD                    a module: not the music (the largest is)",
      "  broken.xm                    left out: libopenmpt cannot read it",
      "  pic.gif                      the opening picture (Vok.vkp)",
      "lumivox-pack: 5 pieces converted into 6 art files (1 cut, 1 split, 2 renamed), 3 left "
      "out; with the data files in out; start lumivox there",
  };
  EXPECT_EQ(Lines(PackListing(report, pack, media, {"out", false})), expected);
  EXPECT_TRUE(SomeEntryUnreadable(report));
  // Index 5 is gone.ans, the one that could not be read. prog.exe is still left out after this,
  // but for what it holds, so it does not count as unreadable.
  report.Pieces.erase(report.Pieces.begin() + 5);
  EXPECT_FALSE(SomeEntryUnreadable(report));
}

// Left-out entries of one kind of reason are listed one a line up to kListedPerReason; the rest
// of each kind is one line with its count and what they share, in the order the kinds came.
TEST(PackListing, RefusalsOfOneKindPastTheFirstAreOneLine) {
  ConversionReport report;
  PackContents pack;
  // Each reason has a different size in it, so grouping by the whole text would find 20030 kinds.
  // The entries must be grouped by the part they share, which is also what the summary line
  // prints.
  for (int i = 0; i < 20030; ++i) {
    report.Pieces.push_back(LeftOut("big" + std::to_string(i) + ".ans",
                                    "entry of " + std::to_string(70000000 + i) +
                                        " bytes, over the limit of 67108864 bytes for one entry"));
  }
  // One more than is listed singly, the smallest number that brings a summary line: 21 - 20 = 1
  // more.
  for (int i = 0; i < 21; ++i) {
    report.Pieces.push_back(LeftOut("prog" + std::to_string(i) + ".exe", "binary, not text art"));
  }
  report.Pieces.push_back(LeftOut("gone.ans", "cannot read: Permission denied"));
  // Too few to be shortened, so all three keep their lines. They bring the total to 20030 + 21 + 1
  // + 3 = 20055, the count checked in the last line.
  for (int i = 0; i < 3; ++i) {
    pack.Skipped.push_back({"link" + std::to_string(i), "not a regular file"});
  }
  // 20030 - 20 = 20010 entries remain of the first kind. Their count has a thousands separator
  // here, while the final summary line prints 20055 without one.
  std::vector<std::string> tail = {
      "  ... and 20,010 more left out: over the limit of 67108864 bytes for one entry",
      "  ... and 1 more left out: binary, not text art",
  };
  struct Case {
    const char* Label;
    std::vector<std::string> Lines;
    size_t Summaries;  // where the lines of the rest begin
  };
  std::vector<std::string> listing = Lines(PackListing(report, pack, {}, {"out", false}));
  std::vector<std::string> leftOut = Lines(LeftOutListing(report, pack));
  // Both sums are 44, the lines that stand before the summaries: 20 big files, 20 programs,
  // gone.ans and three links. The terms are in a different order because the two listings are
  // checked separately.
  const Case cases[] = {{"the listing", listing, size_t(20 + 20 + 1 + 3)},
                        {"the left-out listing", leftOut, size_t(3 + 20 + 20 + 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // Stops the test before the iterators below could run past the end of a listing that is too
    // short.
    ASSERT_GE(c.Lines.size(), c.Summaries + tail.size());
    EXPECT_EQ(std::vector<std::string>(c.Lines.begin() + long(c.Summaries),
                                       c.Lines.begin() + long(c.Summaries + tail.size())),
              tail);
    auto count = [&](const std::string& part) {
      return std::count_if(c.Lines.begin(), c.Lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // The word "bytes," in front of the shared part keeps the summary line, which starts at "over
    // the limit", out of this count.
    EXPECT_EQ(count("bytes, over the limit of 67108864 bytes for one entry"), kListedPerReason);
    EXPECT_EQ(count("  prog"), kListedPerReason);
    // Numbering starts at 0, so big19 is the twentieth and last one listed, and big20 the first to
    // be folded into the count.
    EXPECT_EQ(count("big19.ans "), 1);
    EXPECT_EQ(count("big20.ans "), 0);
    EXPECT_EQ(count("prog20.exe"), 0);
    EXPECT_EQ(count("gone.ans"), 1);
    EXPECT_EQ(count("left out: not a regular file"), 3);
    EXPECT_EQ(count("  ... and"), 2);
  }
  // The summary still counts every entry left out.
  EXPECT_NE(listing.back().find("20055 left out"), std::string::npos) << listing.back();
}

TEST(PackListing, MusicAndPictureFromElsewhere) {
  ConversionReport report;
  report.Pieces = {ConvertedPiece("one.ans", "One", {"one.ans"})};
  report.Files = 1;
  PackContents pack;
  pack.Media = Held({{"pic.png", "w"}});
  struct Case {
    MediaChoice Media;
    bool NoPicture;
    std::vector<std::string> Tail;
  };
  // An empty choice means the demo collection's file. The second row differs from the first in
  // NoPicture alone, which changes the reason given for pic.png and nothing else. In the third,
  // false after a path marks a file from outside the pack, named in a line before the summary.
  const Case cases[] = {
      {{},
       false,
       {"  pic.png                      a picture: not the opening picture (the first is)",
        "lumivox-pack: the music is the demo collection's",
        "lumivox-pack: the opening picture is the demo collection's"}},
      {{},
       true,
       {"  pic.png                      a picture: not shown (--no-picture)",
        "lumivox-pack: the music is the demo collection's",
        "lumivox-pack: the opening picture is the demo collection's"}},
      {{{"/music/tune.it", {}, false}, {"/pictures/x.gif", {}, false}, {}},
       false,
       {"  pic.png                      a picture: not the opening picture (the first is)",
        "lumivox-pack: the music is /music/tune.it",
        "lumivox-pack: the opening picture is /pictures/x.gif"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(PackListing(report, pack, c.Media, {"d", c.NoPicture}));
    // The two extra lines are the piece at the front and the summary at the end. This must hold
    // before the next check, which cuts one line off each side.
    ASSERT_EQ(lines.size(), c.Tail.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), c.Tail);
    EXPECT_EQ(lines.back(),
              "lumivox-pack: 1 piece converted into 1 art file (0 cut, 0 split, 0 renamed), 0 left "
              "out; with the data files in d; start lumivox there");
  }
}

TEST(PackListing, ANameThatHeldControlsIsShownEscapedWithItsNewName) {
  // The names hold U+202E, which reverses the text after it, U+009B, a one-character control
  // introducer, and a tab. The second is written as two literals because \x9b would otherwise take
  // the 2 that follows as another hex digit.
  Conversion c = Convert(Held({{"bidi\xe2\x80\xaegpj.ans", "one\r\n"},
                               {"c1\xc2\x9b"
                                "2J.ans",
                                "two\r\n"},
                               {"tab\there.ans", "three\r\n"}}));
  ASSERT_TRUE(c.Ok) << c.Error;
  std::set<std::string> names;
  for (const auto& [name, bytes] : c.Files) names.insert(name);
  // One underscore stands for each control character, not for each byte: the three bytes of U+202E
  // become a single one in bidi_gpj.ans.
  for (const char* name : {"bidi_gpj.ans", "c1_2J.ans", "tab_here.ans"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
  std::string listing = PackListing(c.Report, {}, {}, {"d", false});
  // The old name is shown with each byte of the character in octal: E2 80 AE becomes \342\200\256.
  EXPECT_NE(listing.find("  bidi\\342\\200\\256gpj.ans"), std::string::npos) << listing;
  EXPECT_NE(listing.find("written as bidi_gpj.ans (its name holds control characters)"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("written as c1_2J.ans (its name holds control characters)"),
            std::string::npos)
      << listing;
  // The raw bytes must appear nowhere in the listing, or the control would act on the terminal
  // after all.
  EXPECT_EQ(listing.find("\xe2\x80\xae"), std::string::npos);
  EXPECT_EQ(listing.find("\xc2\x9b"), std::string::npos);
}

TEST(PackListing, ANameClashIsNotCalledADataFile) {
  // The names differ in letter case alone and still clash, since some file systems would treat
  // them as one file. The first piece keeps its name and the second gets "-art" before its
  // extension.
  Conversion c = Convert(Held({{"scene.ans", "one\r\n"}, {"SCENE.ANS", "two\r\n"}}));
  ASSERT_TRUE(c.Ok) << c.Error;
  ASSERT_EQ(c.Report.Pieces.size(), 2u);
  EXPECT_FALSE(c.Report.Pieces[0].Renamed);
  EXPECT_TRUE(c.Report.Pieces[1].Renamed);
  EXPECT_EQ(c.Report.Pieces[1].Renaming, "another piece has its name");
  EXPECT_EQ(c.Report.Pieces[1].Parts.at(0).FileName, "SCENE-art.ANS");
  Conversion data = Convert(Held({{"vok.vkm", "art\r\n"}}));
  ASSERT_TRUE(data.Ok);
  EXPECT_EQ(data.Report.Pieces.at(0).Renaming, "its name is a data file's");
}

// Two pieces of one name in folders whose names together pass 255 bytes: the joined name
// cannot be a file's, so those are left out with the reason; the others are written.
TEST(PackListing, AJoinedNameOverTheLimitLeavesOutOnlyItsPiece) {
  // Joined with its folders the first name has 200 + 1 + 120 + 1 + 9 = 331 bytes, over the limit
  // of 255. The second has 150 + 1 + 9 = 160 and fits.
  const std::string longA(200, 'a'), longB(120, 'b'), longC(150, 'c');
  Conversion c = Convert(Held({{longA + "/" + longB + "/SCENE.ANS", "one\r\n"},
                               {longC + "/SCENE.ANS", "two\r\n"},
                               {"short/SCENE.ANS", "three\r\n"},
                               {"other.ans", "four\r\n"}}));
  // Leaving out one piece does not make the whole conversion fail.
  ASSERT_TRUE(c.Ok) << c.Error;
  ASSERT_EQ(c.Report.Pieces.size(), 4u);
  EXPECT_FALSE(c.Report.Pieces[0].Converted);
  EXPECT_NE(c.Report.Pieces[0].LeftOut.find("longer than a file name may be (255 bytes)"),
            std::string::npos);
  EXPECT_TRUE(c.Report.Pieces[1].Converted) << c.Report.Pieces[1].LeftOut;
  EXPECT_TRUE(c.Files.count(longC + "_SCENE.ANS"));
  EXPECT_TRUE(c.Files.count("short_SCENE.ANS"));
  EXPECT_TRUE(c.Files.count("other.ans"));
  for (const auto& [name, bytes] : c.Files) EXPECT_LE(name.size(), kLongestFileName);
  std::string listing = PackListing(c.Report, {}, {}, {"d", false});
  EXPECT_NE(listing.find("left out: its name with its folder in front"), std::string::npos)
      << listing;
}

// The callers put the byte 0x1A before the record, the end-of-file mark that separates the art
// from its SAUCE data.
std::string Sauce(const std::string& title) {
  return SauceRecord(title);
}

// Pieces of one title (of one folder, or titled alike by SAUCE) get titles that tell them
// apart: the file name after the title, or a number where the name does not fit; within the
// menu's 28 characters, parts numbered after it.
TEST(PackListing, PiecesTitledAlikeGetTitlesThatTellThemApart) {
  const std::string tall(6000 * 3, 'x');
  std::string tallArt;
  // 6000 rows are more than one art file takes, so T1 and T2 are each written in two parts.
  for (int i = 0; i < 6000; ++i) tallArt += "row\r\n";
  Conversion c = Convert(Held({{"A.ANS", "a\r\n\x1a" + Sauce("Untitled")},
                               {"B.ANS", "b\r\n\x1a" + Sauce("Untitled")},
                               {"sub/C.ANS", "c\r\n\x1a" + Sauce("A title that fills the menu")},
                               {"sub/D.ANS", "d\r\n\x1a" + Sauce("A title that fills the menu")},
                               {"a-rather-long-file-name.ans", "e\r\n\x1a" + Sauce("Same")},
                               {"another-long-file-name.ans", "f\r\n\x1a" + Sauce("Same")},
                               {"T1.ANS", tallArt + "\x1a" + Sauce("Tall")},
                               {"T2.ANS", tallArt + "\x1a" + Sauce("Tall")},
                               {"own.ans", "@@DESCRIPT \"Kept\"\r\nown\r\n"},
                               {"kept.ans", "k\r\n\x1a" + Sauce("Kept")}}));
  ASSERT_TRUE(c.Ok) << c.Error;
  std::map<std::string, std::string> header;
  // Looking up a name that was not written gives an empty header, so a missing file fails its
  // comparison below.
  for (const auto& [name, bytes] : c.Files) header[name] = Header(bytes);
  EXPECT_EQ(header["A.ANS"], "@@DESCRIPT \"Untitled (A.ANS)\"");
  EXPECT_EQ(header["B.ANS"], "@@DESCRIPT \"Untitled (B.ANS)\"");
  // The suffix " (C.ANS)" takes 8 of the 28 characters, so the title is cut to its first 20, "A
  // title that fills t".
  EXPECT_EQ(header["C.ANS"], "@@DESCRIPT \"A title that fills t (C.ANS)\"");
  EXPECT_EQ(header["D.ANS"], "@@DESCRIPT \"A title that fills t (D.ANS)\"");
  // The file name has 27 characters and would need 30 with its space and brackets, more than the
  // whole width, so a number takes its place.
  EXPECT_EQ(header["a-rather-long-file-name.ans"], "@@DESCRIPT \"Same #1\"");
  EXPECT_EQ(header["another-long-file-name.ans"], "@@DESCRIPT \"Same #2\"");
  EXPECT_EQ(header["T1-1.ANS"], "@@DESCRIPT \"Tall (T1.ANS) (1/2)\"");
  EXPECT_EQ(header["T2-2.ANS"], "@@DESCRIPT \"Tall (T2.ANS) (2/2)\"");
  EXPECT_EQ(header["own.ans"], "@@DESCRIPT \"Kept\"") << "its own header is copied as it is";
  // own.ans keeps the title from its own header, so the piece titled alike by SAUCE is the one
  // that has to change.
  EXPECT_EQ(header["kept.ans"], "@@DESCRIPT \"Kept (kept.ans)\"");
  std::set<std::string> titles;
  for (const auto& [name, h] : header) {
    // The opening @@DESCRIPT, space and quote make 12 characters and the closing quote one more,
    // hence 13: a header of 17 characters holds a title of 4, such as Kept.
    std::string title = h.substr(12, h.size() - 13);
    EXPECT_LE(title.size(), kMenuDescription) << title;
    EXPECT_TRUE(titles.insert(title).second) << "two files titled " << title;
  }
  // The listing shows the title the menu shows.
  std::string listing = PackListing(c.Report, {}, {}, {"d", false});
  EXPECT_NE(listing.find("\"Untitled (A.ANS)\""), std::string::npos) << listing;
}

}  // namespace

// The description catalogue: the header parser, the first-line reader and the directory scan.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/Catalog.h"
#include "platform/System.h"
#include "platform/TextFile.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TestMachine.h"

namespace {

// Checks the path from a file's first line to its entry in the catalogue. The header cases call
// the parser on strings alone. TextFileTest then reads real files in a temporary directory that it
// makes current, and ScanTest builds on it to run ScanDescriptions over such a directory and
// inspect the global ArtCatalog. Descriptions live on the emulated heap, so the machine must be
// started before a scan and the entries freed after it; the last test exercises that heap
// directly.
struct HeaderCase {
  const char* Name;  // the case's name in test names and messages
  const char* Line;
  bool Described;
  const char* Description;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) {
  *out << c.Name;
}

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, Parses) {
  const HeaderCase& c = GetParam();
  ShortString description = MakeShortString("untouched");
  bool described = ParseDescriptionHeader(MakeShortString(c.Line), description);
  EXPECT_EQ(described, c.Described) << c.Line;
  // The text is compared only when a description is expected, so the empty string in the other
  // cases is a placeholder.
  if (c.Described) {
    EXPECT_EQ(View(description), c.Description) << c.Line;
  }
}

// The marker may be in either case and need not start the line. Text before the first "@@" is
// dropped: "x@@y @@DESCRIPT" followed by a quoted text still yields that text. A missing closing
// quote lets the description run to the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(
        HeaderCase{"Plain", "@@DESCRIPT \"Dark Forest\"", true, "Dark Forest"},
        HeaderCase{"LowerCaseMarker", "@@descript \"lower case marker\"", true,
                   "lower case marker"},
        HeaderCase{"WordsAfterTheQuote", "@@DESCRIPT \"Quoted\" and more words", true, "Quoted"},
        HeaderCase{"EmptyDescription", "@@DESCRIPT \"\"", true, ""},
        HeaderCase{"NoQuote", "@@DESCRIPT no quote at all", false, ""},
        HeaderCase{"OpenQuoteOnly", "@@DESCRIPT \"open only", true, "open only"},
        // The quote stands before the marker: after the first "@@" no quote remains.
        HeaderCase{"QuoteBeforeTheMarker", "\"quoted\" @@DeScRiPt", true, "DeScRiPt"},
        HeaderCase{"AtSignsBeforeTheMarker", "x@@y @@DESCRIPT \"after extra\"", true,
                   "after extra"},
        HeaderCase{"BlanksKept", "@@DESCRIPT \"  blanks kept  \"", true, "  blanks kept  "},
        HeaderCase{"EmptyLine", "", false, ""},
        HeaderCase{"NoAtSigns", "DESCRIPT \"missing at signs\"", false, ""}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) {
      // GoogleTest needs these names to be unique and made of letters, digits and underscores.
      return std::string(param.param.Name);
    });

class TextFileTest : public ::testing::Test {
 protected:
  // The current directory belongs to the whole process, and the tests open and scan by bare names,
  // so each test moves into its own directory.
  void SetUp() override {
    StartTestMachine();
    ASSERT_EQ(chdir(Dir.Path.c_str()), 0);
  }
  // Leaves the directory before Dir is destroyed, since members outlive TearDown.
  void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
  // The first line as the viewer reads it; the scan's one read of the header gives the same.
  ShortString FirstLine(const std::string& bytes) {
    WriteFileBytes(Dir / "F.TXT", bytes);
    TextFile f;
    // EXPECT is used here because ASSERT returns without a value, which a function returning a
    // ShortString does not allow.
    EXPECT_EQ(OpenTextFile(f, MakeShortString("F.TXT")), 0);
    ShortString line;
    EXPECT_EQ(ReadTextLine(f, line), 0);
    CloseTextFile(f);
    // Opened afresh so that ReadTextHeader also starts at the first byte.
    EXPECT_EQ(OpenTextFile(f, MakeShortString("F.TXT")), 0);
    ShortString header;
    EXPECT_EQ(ReadTextHeader(f, header), 0);
    CloseTextFile(f);
    EXPECT_EQ(View(header), View(line));
    return line;
  }
  TempDir Dir;
};

TEST_F(TextFileTest, FirstLineEndsAtCarriageReturnOrCtrlZOrEnd) {
  EXPECT_EQ(View(FirstLine("abc\r\ndef")), "abc");
  // The literal is split because "c" and "d" are hex digits and would be taken into the \x1A
  // escape.
  EXPECT_EQ(View(FirstLine("ab\x1A"
                           "cd\r")),
            "ab");
  EXPECT_EQ(View(FirstLine("no end")), "no end");
  EXPECT_EQ(View(FirstLine("")), "");
  EXPECT_EQ(View(FirstLine("\r\nsecond")), "");
  // A line feed is an ordinary character of the line.
  EXPECT_EQ(View(FirstLine("a\nb\nc")), "a\nb\nc");
}

TEST_F(TextFileTest, LongLinesKeep255Characters) {
  std::string line(300, 'x');
  // Index 254 is the 255th character, the last one kept; the "z" after it must be dropped.
  line[254] = 'y';
  line[255] = 'z';
  ShortString first = FirstLine(line + "\r\nnext");
  EXPECT_EQ(first.Length, 255);
  EXPECT_EQ(ByteAt(first, 255), 'y');
  EXPECT_EQ(FirstLine(std::string(255, 'a') + "\r").Length, 255);
  EXPECT_EQ(FirstLine(std::string(254, 'a') + "\r").Length, 254);
}

TEST_F(TextFileTest, LinesLongerThanTheBlockAreReadThrough) {
  // The rest of a line past 255 characters is passed over, however many blocks it fills.
  WriteFileBytes(Dir / "F.TXT", "first" + std::string(200000, 'x') + "\r\nsecond\r\n");
  TextFile f;
  ASSERT_EQ(OpenTextFile(f, MakeShortString("F.TXT")), 0);
  ShortString line;
  ASSERT_EQ(ReadTextLine(f, line), 0);
  EXPECT_EQ(View(line).substr(0, 6), "firstx");
  // Getting "second" here shows that the long line's tail was discarded, not handed out as further
  // lines.
  ASSERT_EQ(ReadTextLine(f, line), 0);
  EXPECT_EQ(View(line), "second");
  bool atEnd = false;
  EXPECT_EQ(TextFileAtEnd(f, atEnd), 0);
  EXPECT_TRUE(atEnd);
  CloseTextFile(f);
}

TEST_F(TextFileTest, LinesAfterTheFirstAndTheEnd) {
  // A carriage return ends a line and takes a following line feed with it. The feed after "three"
  // has no return before it, so it stays in the line. Ctrl-Z ends the file, so "after" is never
  // seen.
  WriteFileBytes(Dir / "F.TXT",
                 "one\r\ntwo\rthree\n\r\nfour\x1A"
                 "after");
  TextFile f;
  ASSERT_EQ(OpenTextFile(f, MakeShortString("f.txt")), 0);  // found without regard to case
  std::vector<std::string> lines;
  bool atEnd = false;
  while (TextFileAtEnd(f, atEnd) == 0 && !atEnd) {
    ShortString line;
    ASSERT_EQ(ReadTextLine(f, line), 0);
    lines.emplace_back(View(line));
  }
  CloseTextFile(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three\n", "four"}));
}

class ScanTest : public TextFileTest {
 protected:
  void TearDown() override {
    // The catalogue is global and counts from 1. Freeing the entries and clearing Count keeps one
    // test's results out of the next.
    for (int i = 1; i <= ArtCatalog.Count; ++i) HeapFreeString(ArtCatalog.Descriptions[i]);
    ArtCatalog.Count = 0;
    TextFileTest::TearDown();
  }
};

// Order ignores case: by byte value LINK.ANS would come before b.Ans. The marker counts only on
// the first line, and a link is listed when it leads to a regular file.
TEST_F(ScanTest, ListsDescribedRegularFilesInNameOrder) {
  WriteFileBytes(Dir / "c.ans", DescribedFile("Third by name"));
  WriteFileBytes(Dir / "A.ANS", DescribedFile("First by name"));
  WriteFileBytes(Dir / "b.Ans", DescribedFile("Second by name"));
  WriteFileBytes(Dir / "PLAIN.TXT", "nothing here\r\n");
  WriteFileBytes(Dir / "SECOND.ANS", "first line\r\n@@DESCRIPT \"second line\"\r\n");
  WriteFileBytes(Dir / ".hidden.ans", DescribedFile("Hidden"));
  ASSERT_EQ(mkdir((Dir / "SUBDIR.ANS").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((Dir / "PIPE.ANS").c_str(), 0644), 0);  // opening it would block
  ASSERT_EQ(symlink("missing-target", (Dir / "BROKEN.ANS").c_str()), 0);
  ASSERT_EQ(symlink("A.ANS", (Dir / "LINK.ANS").c_str()), 0);
  ScanDescriptions();
  ASSERT_EQ(ArtCatalog.Count, 4);
  EXPECT_EQ(View(ArtCatalog.Names[1]), "A.ANS");
  EXPECT_EQ(View(ArtCatalog.Names[2]), "b.Ans");
  EXPECT_EQ(View(ArtCatalog.Names[3]), "c.ans");
  EXPECT_EQ(View(ArtCatalog.Names[4]), "LINK.ANS");
  EXPECT_EQ(View(*ArtCatalog.Descriptions[1]), "First by name");
  EXPECT_EQ(View(*ArtCatalog.Descriptions[4]), "First by name");
}

TEST_F(ScanTest, ReadsNoFurtherThanTheHeaderLine) {
  // A file of 8 GiB with no carriage return (a hole: it takes no room) costs the scan one read
  // of its first 255 characters.
  WriteFileBytes(Dir / "HUGE.ANS", "@@DESCRIPT \"huge\" and no end of line");
  // The cast comes before the shift because 8 << 30 does not fit in a 32-bit int.
  ASSERT_EQ(truncate((Dir / "HUGE.ANS").c_str(), off_t(8) << 30), 0);
  WriteFileBytes(Dir / "LONG.ANS",
                 "@@DESCRIPT \"" + std::string(240, 'd') + "\"" + std::string(100, 'x') + "\r\n");
  ScanDescriptions();
  ASSERT_EQ(ArtCatalog.Count, 2);
  EXPECT_EQ(View(*ArtCatalog.Descriptions[1]), "huge");
  // The closing quote is the 253rd character: the description keeps its 240 characters.
  EXPECT_EQ(View(*ArtCatalog.Descriptions[2]), std::string(240, 'd'));
}

TEST_F(ScanTest, DescriptionsTakeTheirLengthFromTheHeap) {
  WriteFileBytes(Dir / "A.ANS", DescribedFile("1234567"));   // 8 bytes
  WriteFileBytes(Dir / "B.ANS", DescribedFile("12345678"));  // 9 bytes, 16 on the heap
  ScanDescriptions();
  // Nothing but the two rounded descriptions may remain allocated after the scan.
  EXPECT_EQ(HeapFreeBytes(), kHeapSize - 8 - 16);
}

TEST_F(ScanTest, IgnoresDescribedFilesPastTheCapacity) {
  for (int i = 0; i < kCatalogCapacity + 5; ++i) {
    char name[32];
    // Zero padding makes name order follow the numbers, so F0999.ANS is the 1000th and last name
    // kept, and F1000 to F1004 are left out.
    std::snprintf(name, sizeof name, "F%04d.ANS", i);
    WriteFileBytes(Dir / name, DescribedFile("x"));
  }
  ScanDescriptions();
  EXPECT_EQ(ArtCatalog.Count, kCatalogCapacity);
  EXPECT_EQ(View(ArtCatalog.Names[kCatalogCapacity]), "F0999.ANS");
}

// Kept reachable: the copies live until the end, as the catalogue's do.
ShortString* BigCopies[400];

TEST(HeapTest, CopiesAreRoundedToEightBytesAndTheLimitEndsWith203) {
  StartTestMachine();
  ShortString s = MakeShortString("abc");  // 4 bytes: 8 on the heap
  ShortString* a = HeapCopyString(s, "test");
  EXPECT_EQ(HeapFreeBytes(), kHeapSize - 8);
  HeapFreeString(a);
  EXPECT_EQ(HeapFreeBytes(), kHeapSize);
  // The body runs in a child process, so exhausting the heap and exiting does not end the test
  // program. The 400 copies ask for 102,400 bytes in total.
  EXPECT_EXIT(
      {
        ShortString big;
        big.Length = 255;  // 256 bytes each
        for (int i = 0; i < 400; ++i) BigCopies[i] = HeapCopyString(big, "reading BIG.ANS");
      },
      ::testing::ExitedWithCode(203), "");
}

}  // namespace

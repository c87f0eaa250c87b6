#include "listing/disk_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::listing {
namespace {

DiskSizedLine KindOf(const std::string& line) {
  return KindOfDiskSizedLine(std::string_view(line).substr(0, kFileLineHead), line.size());
}

TEST(DiskSizesTest, TellsWhichLinesTakeTheirSizeFromDisk) {
  using K = DiskSizedLine;
  const struct {
    const char* line;
    DiskSizedLine kind;
  } cases[] = {
      {"ASK      COM      512  10-03-85   8:15a", K::kWrittenSize},
      {"ZERO.TXT            0  10-03-85", K::kWrittenSize},  // a size of 0 is a number
      {"", K::kWrittenSize},                                 // an empty line names no file
      {"BBS-LAW.LZT  BBS-related laws of several states", K::kSizeFromDisk},
      {"BBS-SUIT.ARK BBS user sues SysOp - suit details", K::kSizeFromDisk},
      {"BBS-LAW.LST  ", K::kSizeFromDisk},  // short, with no size
      {"README", K::kSizeFromDisk},
      {"ODD.ZIP      abcdefg1", K::kSizeFromDisk},  // a digit in column 21, but no number
      {"Name             Size    Date    Description", K::kSizeFromDisk},
      {"ark11.arc    lower case", K::kNoFile},
      {" Volume in drive A is DISK0001", K::kNoFile},
      {"                               | continued", K::kNoFile},
      {"@X1F colour line of any length", K::kNoFile},
      {"%KLV001.001 header", K::kNoFile},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOf(c.line), c.kind) << c.line;
}

TEST(DiskSizesTest, TheNameIsColumnsOneToTwelveWithoutBlanks) {
  EXPECT_EQ(FileLineName("BBS-LAW.LZT  BBS-related laws"), "BBS-LAW.LZT");
  EXPECT_EQ(FileLineName("BBS-SUIT.ARK BBS user"), "BBS-SUIT.ARK");
  EXPECT_EQ(FileLineName("ASK      COM      512"), "ASKCOM");
  EXPECT_EQ(FileLineName("README"), "README");
}

TEST(DiskSizesTest, AFolderMatchesANameExactlyElseTheFirstIgnoringCase) {
  const FolderSizes folder(
      {{"dUP.zip", true, 2}, {"Dup.zip", true, 1}, {"game.ZIP", true, 3}, {"SUB", false, 0}});
  const struct {
    const char* name;
    const char* found;  // nullptr for none
  } cases[] = {
      {"dUP.zip", "dUP.zip"}, {"DUP.ZIP", "Dup.zip"}, {"GAME.ZIP", "game.ZIP"},
      {"sub", "SUB"},         {"NONE.ZIP", nullptr},  {"GAME.ZI", nullptr},
  };
  for (const auto& c : cases) {
    const platform::FolderEntry* entry = folder.Find(c.name);
    EXPECT_EQ(entry ? entry->name : "(none)", c.found ? c.found : "(none)") << c.name;
  }
}

class RecordedShows : public CountSink {
 public:
  SteadyCounts Show(double files, double bytes) override {
    shows.push_back({files, bytes});
    return kNoSteadyCounts;
  }
  std::vector<DirectoryCounts> shows;
};

// A name-and-description listing over a folder: found files give their sizes, a name not
// there (or not a regular file) counts 0 and is noted once, with its first line; written
// sizes are taken as always, and the zero rule holds.
TEST(DiskSizesTest, CountsSizesFromTheFolderAndNotesWhatIsMissing) {
  const FolderSizes folder({{"GAME.ZIP", true, 1000},
                            {"tool.zip", true, 250},
                            {"EMPTY.TXT", true, 0},
                            {"SUBDIR", false, 0}});
  const std::vector<std::string> lines = {
      "MISSING.ZIP  Not there: before any byte, so not counted",
      "Heading lines",
      " continuation",
      "GAME.ZIP     A game",
      "TOOL.ZIP     A tool, named in upper case",
      "WRITTEN.ZIP       300  01-01-95  A size written as always",
      "EMPTY.TXT    An empty file counts, as bytes were counted before it",
      "MISSING.ZIP  Named again: noted once",
      "SUBDIR       A folder is no file",
      " trailing continuation",
  };
  RecordedShows shown;
  MissingFiles missing;
  DiskSizedCount count;
  count.sink = &shown;
  count.folder = &folder;
  count.missing = &missing;
  for (const std::string& line : lines) {
    count(std::string_view(line).substr(0, kFileLineHead), line.size());
  }
  EXPECT_EQ(count.files, 6u);  // GAME TOOL WRITTEN EMPTY MISSING SUBDIR
  EXPECT_EQ(count.bytes, 1550);
  EXPECT_TRUE(count.searching);
  ASSERT_EQ(missing.named.size(), 3u);
  EXPECT_EQ(missing.named[0].name, "MISSING.ZIP");
  EXPECT_EQ(missing.named[0].line, 1u);
  EXPECT_EQ(missing.named[1].name, "Headingline");  // columns 1 to 12
  EXPECT_EQ(missing.named[2].name, "SUBDIR");
  EXPECT_EQ(missing.named[2].line, 9u);
  EXPECT_TRUE(missing.named[2].there);
  EXPECT_EQ(missing.more_lines, 0u);
  // One show after each file line, the zero rule's included.
  ASSERT_EQ(shown.shows.size(), 8u);
  EXPECT_EQ(shown.shows[2], (DirectoryCounts{1, 1000}));
  EXPECT_EQ(shown.shows.back(), (DirectoryCounts{6, 1550}));
}

TEST(DiskSizesTest, KeepsTheFirstMissingNamesAndCountsTheLinesPastThem) {
  MissingFiles missing;
  for (std::size_t i = 0; i < MissingFiles::kKept + 5; ++i) {
    missing.Note("F" + std::to_string(i), i + 1, false);
    missing.Note("F0", i + 1, false);
  }
  EXPECT_EQ(missing.named.size(), MissingFiles::kKept);
  EXPECT_EQ(missing.more_lines, 5u);
}

}  // namespace
}  // namespace kelvo::listing

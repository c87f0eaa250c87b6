// Listings of names and descriptions counted with "--sizes-from-disk" through
// ProcessDirectory, on a board in memory.
#include <gtest/gtest.h>

#include <string>

#include "run/directory.h"
#include "support/run_bench.h"

namespace kelvo::run {
namespace {

using testing::Op;

// Runs small listings through ProcessDirectory and checks the byte totals, the logged lines and
// the number of folder reads. Each test builds its own Board, with the option on or off, then
// passes listings by name to Process; totals and logged lines carry over from one call to the
// next.
const char* const kListing =
    "New files\r\n"
    "GAME.ZIP     A game\r\n"
    "TOOL.ZIP     A tool\r\n"
    "GONE.ZIP     Not in the folder\r\n"
    "SIZED.ZIP          50  01-01-95  A size as written\r\n";

struct Board : testing::RunBench {
  explicit Board(bool sizes_from_disk) {
    run.choices.sizes_from_disk = sizes_from_disk;
    board.files["AREA\\FILES.BBS"] = kListing;
    board.files["AREA\\OTHER.BBS"] = "GAME.ZIP     Listed twice\r\n";
    board.files["AREA\\GAME.ZIP"] = std::string(1000, 'g');
    // Lower case here but TOOL.ZIP in the listing, so the expected totals hold only if the lookup
    // ignores case.
    board.files["AREA\\tool.zip"] = std::string(200, 't');
    OpenMenu();
  }
  // Returns running totals, not those of this listing alone.
  listing::Counters Process(const std::string& listing) {
    EXPECT_EQ(ProcessDirectory(run, {1, "001", listing, "Files"}), Next::kGoOn);
    return run.counters;
  }
};

TEST(SizesFromDiskTest, FileLinesWithoutASizeTakeTheirFilesSize) {
  Board board(true);
  // 1000 for GAME.ZIP + 200 for tool.zip + the 50 written for SIZED.ZIP; GONE.ZIP adds 0.
  EXPECT_EQ(board.Process("AREA\\FILES.BBS").total_bytes, 1250);
  EXPECT_EQ(board.run.counters.total_files, 4);  // the heading counts, at 0 bytes
  EXPECT_EQ(board.display.lines.at(0),
            "AREA\\FILES.BBS:1: Newfiles is not in the listing's folder: counted as 0 bytes");
  EXPECT_EQ(board.display.lines.at(1),
            "AREA\\FILES.BBS:4: GONE.ZIP is not in the listing's folder: counted as 0 bytes");
  EXPECT_EQ(board.display.lines.size(), 3u);  // and the directory's line
  EXPECT_TRUE(board.Shows("1,250")) << board.Screen();
  // A second listing of the same folder uses the folder as it was read.
  EXPECT_EQ(board.Process("AREA\\OTHER.BBS").total_bytes, 2250);
  EXPECT_EQ(board.files.Calls(Op::kReadFolder), 1);
}

TEST(SizesFromDiskTest, WithoutTheOptionOnlyWrittenSizesCount) {
  Board board(false);
  EXPECT_EQ(board.Process("AREA\\FILES.BBS").total_bytes, 50);
  EXPECT_EQ(board.files.Calls(Op::kReadFolder), 0);
  EXPECT_EQ(board.display.lines.size(), 1u);
}

TEST(SizesFromDiskTest, AFolderThatCannotBeReadIsLoggedOnceAndItsFilesCountZero) {
  Board board(true);
  // The empty match takes any name, and without a count the fault never wears off.
  board.files.Fail(Op::kReadFolder, "", 75);
  EXPECT_EQ(board.Process("AREA\\FILES.BBS").total_bytes, 50);
  EXPECT_EQ(board.Process("AREA\\OTHER.BBS").total_bytes, 50);
  // Calls counts failed reads too, so 1 means the second listing did not try again.
  EXPECT_EQ(board.files.Calls(Op::kReadFolder), 1);
  // One line for each of the two listings, plus a single folder error.
  ASSERT_EQ(board.display.lines.size(), 3u);
  EXPECT_EQ(board.display.lines[0].find("AREA\\FILES.BBS: its folder cannot be read"), 0u);
}

}  // namespace
}  // namespace kelvo::run

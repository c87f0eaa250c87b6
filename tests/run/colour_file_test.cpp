// ReadColourFile on a board in memory: which file it takes, what a failed read leaves.
#include "run/colour_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run_bench.h"

namespace kelvo::run {
namespace {

using testing::FaultFileSystem;
using testing::Op;

TEST(ReadColourFileTest, TakesTheFirstFileThereAndAFailedReadEndsOnlyTheReading) {
  struct Case {
    const char* what;
    const char* board_col;  // nullptr for none
    const char* kelvo_col;
    int failing_reads_after;  // -1 for none
    const char* box_top;
    const char* dir_number;
  };
  const char* const kBoardCol = "BOXTOP=@X1F\r\nDIRNUMBER=@X0E\r\n";
  const Case cases[] = {
      {"the configuration's own", kBoardCol, "BOXTOP=@X2F\r\n", -1, "@X1F", "@X0E"},
      {"the fallback", nullptr, "BOXTOP=@X2F\r\n", -1, "@X2F", "@X07"},
      {"neither: the box colours of no file", nullptr, nullptr, -1, "@X17", "@X07"},
      {"no read goes well: every setting its default", kBoardCol, nullptr, 0, "@X07", "@X07"},
      {"a later read fails: the settings read stand", kBoardCol, nullptr, 1, "@X1F", "@X0E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RunBench bench;
    if (c.board_col) bench.board.files["BOARD.COL"] = c.board_col;
    if (c.kelvo_col) bench.board.files["KELVO.COL"] = c.kelvo_col;
    bench.board.files["DIR.LST"] = "";
    if (c.failing_reads_after >= 0) {
      bench.files.Fail(Op::kRead, ".COL", 57, FaultFileSystem::kAlways, c.failing_reads_after);
    }
    ReadColourFile(bench.run);
    EXPECT_EQ(bench.run.colours.box_top, c.box_top);
    EXPECT_EQ(bench.run.colours.dir_number, c.dir_number);
    // Nothing else changes: the colour channel is closed, the next open goes well.
    EXPECT_TRUE(
        Checked(bench.run, bench.channels.OpenRead(control::kListingChannel, "DIR.LST")).ok());
    EXPECT_TRUE(Checked(bench.run, bench.channels.Create(control::kColourChannel, "X")).ok());
  }
}

}  // namespace
}  // namespace kelvo::run

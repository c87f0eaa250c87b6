// A directory line through ProcessDirectory on a board in memory: what it counts, shows,
// writes to the menu and leaves on disk, and where the run goes after it.
#include "run/directory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "output/menu_lines.h"
#include "output/number_field.h"
#include "support/listings.h"
#include "support/run_bench.h"

namespace kelvo::run {
namespace {

using testing::Listing;
using testing::Op;

// Each test puts a listing on the in-memory board, may arm a fault for one file operation, runs
// ProcessDirectory and then compares the returned Next, the counters, the screen and the menu
// text. The menu must be open before the first directory line, and it is closed again before its
// text is read. Tests on this fixture use the one bench it inherits, while the table-driven tests
// make a new bench for each case. Expected menu text comes from the output functions themselves,
// so these tests check which values reach the menu and in what order, not its layout.
class ProcessDirectoryTest : public ::testing::Test, protected testing::RunBench {
 protected:
  ProcessDirectoryTest() { OpenMenu(); }

  void SetDirectory(double number, const std::string& number_text) {
    // The listing is always DIR.LST, so a test that wants it found must put a file of that name on
    // the board.
    dir = {number, number_text, "DIR.LST", "First"};
  }
  // What the new menu holds so far.
  std::string Menu() {
    // Closing ends the writing of the menu, so Menu() belongs after a test's last directory line
    // or subtotal break. A test that needs the text twice keeps it in a variable.
    EXPECT_TRUE(Checked(run, channels.Close(control::kMenuChannel)).ok());
    return board.files["MENU.TXT.NEW"];
  }
  // Takes the number from dir, so SetDirectory has to come first.
  std::string Row(const std::string& description, double file_count, double byte_count) const {
    return output::MenuRow(run.colours, dir.dir_number, description, file_count, byte_count);
  }

  config::DirectoryLine dir;
};

// Covers the choices that decide on a header file and a backup: the directory's number, the two
// options and whether the listing is there.
TEST(ProcessDirectoryTableTest, CountsShowsAndWritesEachKindOfDirectory) {
  // The number and its text are separate because they decide different things: with 7 and "007"
  // the table shows 7 and the header file is KLVARD.007, while 0 with "007" gives no header file,
  // whatever the text says.
  struct Case {
    const char* what;
    double number;
    const char* number_text;
    bool listing_there;
    Options options;
    double files, bytes;
    const char* header;  // "" for none
    bool backup;
    const char* shown;
  };
  // The values are positional: the first is menu_only, the second the backup.
  const Options none, menu_only{true, false, false}, backup{false, true, false};
  const Case cases[] = {
      {"counted", 7, "007", true, none, 3, 300, "KLVARD.007", false,
       "    7   DIR.LST                 First                         3           300"},
      {"number 0: no header file", 0, "007", true, none, 3, 300, "", false, "    0   DIR.LST"},
      {"/M: no header file", 7, "007", true, menu_only, 3, 300, "", false, "    7   DIR.LST"},
      {"/B: backed up first", 7, "007", true, backup, 3, 300, "KLVARD.007", true, "300"},
      {"/B and number 0: no backup", 0, "000", true, backup, 3, 300, "", false, "300"},
      {"missing", 7, "007", false, none, 0, 0, "KLVARD.007", false,
       "    7   DIR.LST                  {missing}                    0            0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bench for each case starts the counters at 0 and leaves no header file or backup from
    // the case before.
    testing::RunBench bench;
    bench.OpenMenu();
    if (c.listing_there) bench.board.files["DIR.LST"] = Listing(3, 100);
    run::Run& r = bench.run;
    r.options = c.options;

    EXPECT_EQ(ProcessDirectory(r, {c.number, c.number_text, "DIR.LST", "First"}), Next::kGoOn);
    EXPECT_EQ(r.counters.total_files, c.files);
    EXPECT_EQ(r.counters.total_bytes, c.bytes);
    EXPECT_EQ(r.counters.subtotal_files, c.files);
    EXPECT_TRUE(bench.Shows(c.shown)) << bench.Screen();
    EXPECT_EQ(bench.board.Has("DIR.LST.BAK"), c.backup);
    if (c.backup) {
      EXPECT_EQ(bench.board.files["DIR.LST.BAK"], Listing(3, 100));
    }
    // A missing listing still counts here: it gets its header file and a menu row with counts of
    // 0.
    EXPECT_EQ(r.dirs_updated, *c.header ? 1 : 0);
    if (*c.header) {
      EXPECT_TRUE(bench.board.Has(c.header));
    }
    ASSERT_TRUE(Checked(bench.run, bench.channels.Close(control::kMenuChannel)).ok());
    const std::string description = c.listing_there ? "First" : " {missing}            ";
    EXPECT_EQ(bench.board.files["MENU.TXT.NEW"],
              output::MenuRow(r.colours, c.number, description, c.files, c.bytes));
  }
}

// Byte counts past 2^31 and 2^32 from plain size fields, within one listing and over the
// totals of several: whole and exact on a 32-bit processor as on a 64-bit one.
TEST(ProcessDirectoryTableTest, ByteCountsPast32BitsStayExact) {
  // The sizes are chosen to land on the limits: 3 x 715,827,883 is 2^31 + 1, and 2 x 536,870,912
  // is 2^30, which four listings bring to exactly 2^32. In the last case 3 x 8,999,999,991 gives
  // 26,999,999,973, too wide for the field, so it is written in full behind a "%".
  const struct {
    const char* what;
    int listings, files, size;
    double total;
    const char* row_bytes;    // as a listing's row shows them
    const char* total_bytes;  // as the totals write them
  } cases[] = {
      {"one listing just past 2^31", 1, 3, 715'827'883, 2'147'483'649.0, "2,147,483,649",
       "2,147,483,649"},
      {"one listing past 2^32", 1, 5, 999'999'999, 4'999'999'995.0, "4,999,999,995",
       "4,999,999,995"},
      {"2^32 exactly over four listings", 4, 2, 536'870'912, 4'294'967'296.0, "1,073,741,824",
       "4,294,967,296"},
      {"totals beyond their field", 3, 9, 999'999'999, 26'999'999'973.0, "8,999,999,991",
       "%26,999,999,973"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RunBench bench;
    bench.OpenMenu();
    bench.run.options.menu_only = true;
    bench.board.files["DIR.LST"] = Listing(c.files, c.size);
    // The same listing is counted again each time, so the totals grow while each table row shows
    // the bytes of one pass only.
    for (int i = 0; i < c.listings; ++i) {
      EXPECT_EQ(ProcessDirectory(bench.run, {1, "001", "DIR.LST", "Big"}), Next::kGoOn);
    }
    EXPECT_TRUE(bench.Shows(c.row_bytes)) << bench.Screen();
    EXPECT_EQ(bench.run.counters.total_files, c.listings * c.files);
    // An exact comparison is right here: a double holds every whole number up to 2^53, far above
    // these totals.
    EXPECT_EQ(bench.run.counters.total_bytes, c.total);
    EXPECT_EQ(output::FormatNumberField(bench.run.counters.total_bytes, output::kBytesPicture),
              c.total_bytes);
  }
}

TEST_F(ProcessDirectoryTest, AFailedReadIsReportedAndTheLinesCountedSoFarStand) {
  board.files["DIR.LST"] = Listing(3, 100);
  // The first read succeeds and brings the three lines; the fault strikes from the second read on,
  // so there are counts to keep when it is reported.
  files.Fail(Op::kRead, "DIR.LST", 57, testing::FaultFileSystem::kAlways, /*skip=*/1);
  SetDirectory(7, "007");
  EXPECT_EQ(ProcessDirectory(run, dir), Next::kGoOn);
  EXPECT_TRUE(Shows("ERR: FILE DIR.LST ON READ57")) << Screen();  // written where the counts end
  EXPECT_EQ(run.counters.total_files, 3);
  EXPECT_EQ(Menu(), Row("First", 3, 300));
  EXPECT_TRUE(board.Has("KLVARD.007"));
}

TEST_F(ProcessDirectoryTest, AListingThatCannotBeClosedGoesToTheFinishWithNothingWritten) {
  board.files["DIR.LST"] = Listing(3, 100);
  files.Fail(Op::kClose, "DIR.LST", 57);
  SetDirectory(7, "007");
  EXPECT_EQ(ProcessDirectory(run, dir), Next::kFinish);
  EXPECT_TRUE(Shows("** ERR: FILE DIR.LST ON CLOSE /1ST57")) << Screen();
  // The totals stay at 0 because a listing's counts are added only once it has been closed.
  EXPECT_EQ(run.counters.total_files, 0);
  EXPECT_EQ(Menu(), "");
  EXPECT_FALSE(board.Has("KLVARD.007"));
}

TEST_F(ProcessDirectoryTest, AHeaderFileThatCannotBeCreatedGoesToTheFinishAfterTheMenuRow) {
  board.files["DIR.LST"] = Listing(3, 100);
  // The header file comes last, so when its creation fails the totals and the menu row are already
  // in place and stay.
  files.Fail(Op::kCreate, "KLVARD.007", 75);
  SetDirectory(7, "007");
  EXPECT_EQ(ProcessDirectory(run, dir), Next::kFinish);
  EXPECT_TRUE(Shows("** ERR: FILE KLVARD.007 ON OPEN!  ERR:75")) << Screen();
  EXPECT_EQ(run.dirs_updated, 1);  // it counts the header files tried
  EXPECT_EQ(run.counters.total_bytes, 300);
  EXPECT_EQ(Menu(), Row("First", 3, 300));
}

TEST_F(ProcessDirectoryTest, ASubtotalBreakWritesTheSubtotalsAndStartsThemAgain) {
  board.files["DIR.LST"] = Listing(3, 100);
  run.options.menu_only = true;
  SetDirectory(1, "001");
  EXPECT_EQ(ProcessDirectory(run, dir), Next::kGoOn);
  EXPECT_EQ(ProcessDirectory(run, dir), Next::kGoOn);
  // Two passes of 3 files and 300 bytes make the subtotals 6 and 600. The break clears the
  // subtotals but leaves the totals alone.
  SubtotalBreak(run);
  EXPECT_EQ(run.counters.subtotal_files, 0);
  EXPECT_EQ(run.counters.total_files, 6);
  EXPECT_EQ(run.counters.total_bytes, 600);
  const std::string menu = Menu();
  // Only the end of the menu is compared, as the rows of the two passes stand before the subtotal
  // line.
  EXPECT_EQ(menu.substr(menu.size() - output::MenuSubtotalLine(run.colours, 6, 600).size()),
            output::MenuSubtotalLine(run.colours, 6, 600));
}

// A table row of 80 columns holding `texts`, each (column, text), later ones over earlier.
std::string TableRow(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(80, ' ');
  // Columns count from 1. A text must end by column 80, or replace would make the row longer.
  for (const auto& [column, text] : texts) row.replace(column - 1, text.size(), text);
  return row;
}

// A listing line of file "L.TXT" whose size field, ending at column 21, holds `size`.
std::string SizedLine(const std::string& size) {
  // The size may have at most 16 characters, since the subtraction is unsigned. "9E12" gets 12
  // blanks before it and fills columns 18 to 21.
  return "L.TXT" + std::string(16 - size.size(), ' ') + size + "\r\n";
}

// The counts are printed after every line, and the table shows what every print gives: a
// byte count that runs past column 80 carries the row on at each print, and a shorter
// count leaves the tail of the longer one before it.
TEST_F(ProcessDirectoryTest, TheTableRowIsWhatPrintingEveryCountGives) {
  const std::pair<int, std::string> number{3, "  1"}, name{9, "L.TXT"}, description{33, "Big"};
  // In the first case "%9,000,000,000,000" has 18 characters from column 65, so its last "00"
  // falls on row 9. The next print starts on that row, with 2 files, and its "01" falls on row 10.
  // In the second, "%10,000,000,000" fills columns 65 to 79; the 13 characters of the later 0
  // cover 65 to 77, and the blank at 79 leaves one old 0 in column 78.
  const struct {
    const char* what;
    std::vector<std::string> sizes;
    std::vector<std::string> rows;  // from row 8
  } cases[] = {
      {"9E12, then 1",
       {"9E12", "1"},
       {TableRow({number, name, description, {57, "      1"}, {65, "%9,000,000,000,0"}}),
        TableRow({{1, "00"}, {57, "      2"}, {65, "%9,000,000,000,0"}}), TableRow({{1, "01"}}),
        TableRow({})}},
      {"1E10, then -1E10 (0 bytes, so 0 files)",
       {"1E10", "-1E10"},
       {TableRow({number,
                  name,
                  description,
                  {57, "      0"},
                  {65, "%10,000,000,000"},
                  {65, "            0"},
                  {79, " "}}),
        TableRow({})}},
      {"counts beyond their fields that end in column 80 stay on their row",
       {"5E10", "1", "5E11"},
       {TableRow({number, name, description, {57, "      3"}, {65, "%550,000,000,001"}, {79, " "}}),
        TableRow({})}},
      {"5, then beyond a double's range (shorter than a count that fits)",
       {"5", "9E999"},
       {TableRow({number, name, description, {57, "      2"}, {65, "            5"}, {65, "%INF"}}),
        TableRow({})}},
      {"5, then a million empty lines (files of size 0): the count of files outgrows its field",
       {"5", std::string(1'000'000, '\n')},
       {TableRow({number, name, description, {57, "%1,000,001"}, {65, "            5"}, {79, " "}}),
        TableRow({})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RunBench bench;
    bench.OpenMenu();
    std::string listing;
    // An entry that begins with a line feed goes in as it stands, as empty lines; the others
    // become the size field of a listing line.
    for (const std::string& size : c.sizes) listing += size[0] == '\n' ? size : SizedLine(size);
    bench.board.files["L.TXT"] = listing;
    bench.run.options.menu_only = true;
    EXPECT_EQ(ProcessDirectory(bench.run, {1, "001", "L.TXT", "Big"}), Next::kGoOn);
    // The last row expected in each case is blank, which shows that nothing ran on further than it
    // should.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(bench.screen.RowText(8 + static_cast<int>(i)), c.rows[i]) << "row " << 8 + i;
    }
  }
}

}  // namespace
}  // namespace kelvo::run

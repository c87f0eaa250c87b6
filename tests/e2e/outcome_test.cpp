// The log and the exit status of real runs: the log's first line names the run, its last
// one states how the run ended, and --exit-status turns that into the status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/board_run.h"
#include "support/listings.h"

namespace kelvo::e2e {
namespace {

namespace fs = std::filesystem;
using testing::Listing;

// The printed text's lines, without CR.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Two directories of 3 and 2 files, 400 bytes in all, and an installed menu.
void MakeBoard(ScratchBoard& board, const std::string& line2 = "MENU.TXT,") {
  board.Write("CONF001.CFG", "Log Board\r\n" + line2 +
                                 "\r\n1,lists\\DIR1.LST,First\r\n2,lists\\DIR2.LST,Second\r\n");
  board.Write("lists/DIR1.LST", Listing(3, 100));
  board.Write("lists/DIR2.LST", Listing(2, 50));
  board.Write("MENU.TXT", "the installed menu\r\n");
}

struct OutcomeCase {
  const char* name;
  std::function<void(ScratchBoard&)> make;
  const char* arguments;
  int status;
  const char* last_line;
};

// A case is named by its name, so that its test has the same name in every build.
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class OutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTest, TheLastLineStatesTheOutcomeAndTheStatusFollowsIt) {
  const OutcomeCase& c = GetParam();
  ScratchBoard board;
  c.make(board);
  EXPECT_EQ(board.Run(c.arguments), c.status);
  const std::vector<std::string> lines = Lines(board.output());
  ASSERT_GE(lines.size(), 2u) << board.output();
  EXPECT_EQ(lines.back(), c.last_line) << board.output();
  // The first line: the date and time, the version, the tail as given, the folder.
  const std::string tail = std::regex_replace(c.arguments, std::regex("^--exit-status ?"), "");
  EXPECT_TRUE(std::regex_match(
      lines.front(),
      std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Kelvo 2\\.0 tail "
                 "\"" +
                 std::regex_replace(tail, std::regex("[.\\\\/]"), "\\$&") + "\" in .*board")))
      << lines.front();
  EXPECT_EQ(board.output().find("Processing..."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutcomeTest,
    ::testing::Values(
        OutcomeCase{"Finished", [](ScratchBoard& b) { MakeBoard(b); },
                    "--exit-status CONF001.CFG/M", 0,
                    "finished: MENU.TXT installed, 2 directories, 5 files, 400 bytes"},
        OutcomeCase{"TestRun", [](ScratchBoard& b) { MakeBoard(b); },
                    "--exit-status CONF001.CFG/M/T", 0,
                    "test run: the new menu is MENU.TXT.NEW; MENU.TXT untouched, 2 directories, "
                    "5 files, 400 bytes"},
        OutcomeCase{"FailedBackup",
                    [](ScratchBoard& b) {
                      MakeBoard(b);
                      fs::create_directories(b.dir() / "lists" / "DIR1.LST.BAK");
                    },
                    "--exit-status CONF001.CFG/M/B", 1,
                    "finished with 1 error reported: MENU.TXT installed, 2 directories, 5 files, "
                    "400 bytes"},
        // Without the option the status stays 0 whatever happened.
        OutcomeCase{"FailedBackupWithoutTheOption",
                    [](ScratchBoard& b) {
                      MakeBoard(b);
                      fs::create_directories(b.dir() / "lists" / "DIR1.LST.BAK");
                    },
                    "CONF001.CFG/M/B", 0,
                    "finished with 1 error reported: MENU.TXT installed, 2 directories, 5 files, "
                    "400 bytes"},
        OutcomeCase{"FatalError", [](ScratchBoard& b) { MakeBoard(b, "NODIR\\MENU.TXT,"); },
                    "--exit-status CONF001.CFG/M", 2,
                    "ended by error 76 (path not found) creating NODIR\\MENU.TXT.NEW: "
                    "NODIR\\MENU.TXT kept"},
        OutcomeCase{"EarlyFinish",
                    [](ScratchBoard& b) {
                      MakeBoard(b);
                      fs::create_directories(b.dir() / "KLV001.001");
                    },
                    "--exit-status CONF001.CFG", 2,
                    "ended early, after 1 directory: MENU.TXT kept"},
        OutcomeCase{"ConfigurationMissing", [](ScratchBoard& b) { MakeBoard(b); },
                    "--exit-status NOPE.CFG", 2,
                    "ended by error 53 (file not found) opening NOPE.CFG: nothing written"},
        OutcomeCase{"ConfigurationMalformed", [](ScratchBoard& b) { MakeBoard(b, "MENU.TXT"); },
                    "--exit-status CONF001.CFG", 2,
                    "ended: the second line of CONF001.CFG has no comma: nothing written"},
        OutcomeCase{"NoTail", [](ScratchBoard& b) { MakeBoard(b); }, "--exit-status", 2,
                    "ended: no configuration named on the command line"}),
    [](const auto& test) { return std::string(test.param.name); });

// One line per directory in aligned columns; a missing listing says so in words.
TEST(LogTest, ShowsEachDirectoryInColumnsAndAMissingListingInWords) {
  ScratchBoard board;
  MakeBoard(board);
  board.Write("CONF001.CFG",
              "Log Board\r\nMENU.TXT,\r\n1,lists\\DIR1.LST,First\r\n;M  A message\r\n"
              "120,lists\\NONE.LST,Not there\r\n");
  EXPECT_EQ(board.Run("CONF001.CFG/M"), 0);
  const std::vector<std::string> lines = Lines(board.output());
  ASSERT_GE(lines.size(), 4u) << board.output();
  EXPECT_EQ(lines[1], "    1  lists\\DIR1.LST           First" + std::string(30, ' ') +
                          "        3             300");
  EXPECT_EQ(lines[2], "  120  lists\\NONE.LST           Not there" + std::string(26, ' ') +
                          " missing: file not found (53)");
}

}  // namespace
}  // namespace kelvo::e2e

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
  // The last line ends with the time the run ended and how long it took.
  static const std::regex kEnded(
      "; ended \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d after \\d+\\.\\d s$");
  EXPECT_TRUE(std::regex_search(lines.back(), kEnded)) << lines.back();
  EXPECT_EQ(std::regex_replace(lines.back(), kEnded, ""), c.last_line) << board.output();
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
        OutcomeCase{
            "Finished", [](ScratchBoard& b) { MakeBoard(b); }, "--exit-status CONF001.CFG/M", 0,
            "finished: MENU.TXT installed, 2 directories, 5 files, 400 bytes; 0 listings missing, "
            "0 errors reported; the default colours"},
        OutcomeCase{
            "TestRun", [](ScratchBoard& b) { MakeBoard(b); }, "--exit-status CONF001.CFG/M/T", 0,
            "test run: the new menu is MENU.TXT.NEW; MENU.TXT untouched, 2 directories, "
            "5 files, 400 bytes; 0 listings missing, 0 errors reported; the default colours"},
        OutcomeCase{"FailedBackup",
                    [](ScratchBoard& b) {
                      MakeBoard(b);
                      fs::create_directories(b.dir() / "lists" / "DIR1.LST.BAK");
                    },
                    "--exit-status CONF001.CFG/M/B", 1,
                    "finished with 1 error reported: MENU.TXT installed, 2 directories, 5 files, "
                    "400 bytes; 0 listings missing, 1 error reported; the default colours"},
        // Without the option the status stays 0 whatever happened.
        OutcomeCase{"FailedBackupWithoutTheOption",
                    [](ScratchBoard& b) {
                      MakeBoard(b);
                      fs::create_directories(b.dir() / "lists" / "DIR1.LST.BAK");
                    },
                    "CONF001.CFG/M/B", 0,
                    "finished with 1 error reported: MENU.TXT installed, 2 directories, 5 files, "
                    "400 bytes; 0 listings missing, 1 error reported; the default colours"},
        OutcomeCase{"FatalError", [](ScratchBoard& b) { MakeBoard(b, "NODIR\\MENU.TXT,"); },
                    "--exit-status CONF001.CFG/M", 2,
                    "ended by error 76 (path not found) creating NODIR\\MENU.TXT.NEW: "
                    "no menu was installed; 0 listings missing, 0 errors reported; the default "
                    "colours"},
        OutcomeCase{"EarlyFinish",
                    [](ScratchBoard& b) {
                      MakeBoard(b);
                      fs::create_directories(b.dir() / "KLV001.001");
                    },
                    "--exit-status CONF001.CFG", 2,
                    "ended early, after 1 directory: MENU.TXT kept; 0 listings missing, 1 error "
                    "reported; the default colours"},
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

// The log names a configuration line by its number: an empty line skipped, and a line
// that ends the run with its text.
TEST(LogTest, NamesTheConfigurationLinesItSkipsOrEndsOn) {
  for (const auto& [line3, logged] : std::vector<std::pair<std::string, std::string>>{
           {" \t", "CONF001.CFG:3: an empty line, skipped"},
           {"7 lists\\DIR1.LST",
            "CONF001.CFG:3: error: a directory line needs two commas: a real "
            "run ends here with error 5 | 7 lists\\DIR1.LST"}}) {
    ScratchBoard board;
    MakeBoard(board);
    board.Write("CONF001.CFG",
                "Log Board\r\nMENU.TXT,\r\n" + line3 + "\r\n1,lists\\DIR1.LST,A\r\n");
    board.Run("CONF001.CFG/M");
    const std::vector<std::string> lines = Lines(board.output());
    ASSERT_GE(lines.size(), 2u) << board.output();
    EXPECT_EQ(lines[1], logged) << board.output();
  }
}

// A run that cannot start says on standard error what to run instead.
TEST(LogTest, ARunThatCannotStartSaysWhatToRunInstead) {
  for (const auto& [arguments, advice] : std::vector<std::pair<std::string, std::string>>{
           {"", "kelvo: no configuration named: kelvo --help shows how to run Kelvo"},
           {"/srv/bbs/CONF001.CFG",
            "kelvo: a configuration named from \"/\" is not opened: run Kelvo in the board's "
            "folder (or give it with -C) and name the configuration without its path"}}) {
    ScratchBoard board;
    MakeBoard(board);
    const fs::path out = board.dir().parent_path() / "out.txt";
    const fs::path err = board.dir().parent_path() / "err.txt";
    EXPECT_EQ(RunKelvo(board.dir(), arguments, "", out, err), 0);
    const std::vector<std::string> errors = Lines(ReadFile(err));
    ASSERT_EQ(errors.size(), 2u) << ReadFile(err);
    EXPECT_EQ(errors[0], advice);
    EXPECT_EQ(errors[1].rfind("ended", 0), 0u) << errors[1];
  }
}

// -C changes to the board's folder first; a folder that cannot be entered runs nothing.
TEST(LogTest, TheFolderOfDashCIsEnteredFirst) {
  ScratchBoard board;
  MakeBoard(board);
  const fs::path root = board.dir().parent_path();
  const fs::path out = root / "out.txt";
  const fs::path err = root / "err.txt";
  EXPECT_EQ(RunKelvo(root, "--exit-status -C board CONF001.CFG/M", "", out, err), 0);
  EXPECT_NE(board.Read("MENU.TXT"), "the installed menu\r\n");
  EXPECT_EQ(RunKelvo(root, "--exit-status -C nowhere CONF001.CFG/M", "", out, err), 2);
  EXPECT_EQ(ReadFile(err).rfind("kelvo: cannot change to the folder nowhere: ", 0), 0u)
      << ReadFile(err);
  EXPECT_EQ(ReadFile(out), "");
}

// Quiet: a clean run prints nothing; a missing listing is reported on standard error with
// the outcome, which counts it, and with --exit-status written after the tail it gives 1.
// Without --quiet the whole log is on standard output, and the reports on standard error
// too (but once where both go to one file, as the other tests have it).
TEST(LogTest, QuietRunsPrintOnlyWhatIsToBeReportedAndOnStandardError) {
  struct Case {
    const char* arguments;
    bool missing;
    int status;
    int output_lines;  // the whole log's lines, -1 for none at all
  };
  for (const Case& c : {Case{"--quiet CONF001.CFG/M", false, 0, -1},
                        Case{"-q CONF001.CFG/M --exit-status", true, 1, -1},
                        Case{"CONF001.CFG/M --exit-status", true, 1, 6}}) {
    SCOPED_TRACE(c.arguments);
    ScratchBoard board;
    MakeBoard(board);
    if (c.missing) fs::remove(board.dir() / "lists" / "DIR2.LST");
    const fs::path out = board.dir().parent_path() / "out.txt";
    const fs::path err = board.dir().parent_path() / "err.txt";
    EXPECT_EQ(RunKelvo(board.dir(), c.arguments, "", out, err), c.status);
    const std::vector<std::string> output = Lines(ReadFile(out));
    const std::vector<std::string> errors = Lines(ReadFile(err));
    if (c.output_lines < 0) {
      EXPECT_TRUE(output.empty()) << ReadFile(out);
    } else {
      EXPECT_EQ(output.size(), static_cast<std::size_t>(c.output_lines)) << ReadFile(out);
    }
    if (!c.missing) {
      EXPECT_TRUE(errors.empty()) << ReadFile(err);
      continue;
    }
    ASSERT_EQ(errors.size(), 2u) << ReadFile(err);
    EXPECT_EQ(errors[0],
              "CONF001.CFG:4: warning: the listing lists\\DIR2.LST is missing: it counts as 0 "
              "files | 2,lists\\DIR2.LST,Second");
    EXPECT_TRUE(std::regex_match(errors[1],
                                 std::regex("finished: MENU\\.TXT installed, 2 directories, 3 "
                                            "files, 300 bytes; 1 listing missing, 0 errors "
                                            "reported; the default colours; ended .* after .* s")))
        << errors[1];
  }
}

}  // namespace
}  // namespace kelvo::e2e

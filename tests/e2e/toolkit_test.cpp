// The long options in front of the DOS tail, run on the real kelvo: the help and version
// go to standard output, an unknown option's usage to standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/board_run.h"

namespace kelvo::e2e {
namespace {

struct Printed {
  int status = -1;
  std::string out, err;
};

// A program's printed text with its line ends as LF; the C runtime of Windows ends lines
// with CR LF.
std::string WithLfLineEnds(std::string text) {
  std::string::size_type at = 0;
  while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
  return text;
}

// Runs kelvo with `arguments` in `board`, keeping standard output and error apart.
Printed RunApart(ScratchBoard& board, const std::string& arguments) {
  Printed printed;
  printed.status =
      RunKelvo(board.dir(), arguments, "", board.dir() / "../out.txt", board.dir() / "../err.txt");
  printed.out = WithLfLineEnds(ReadFile(board.dir() / "../out.txt"));
  printed.err = WithLfLineEnds(ReadFile(board.dir() / "../err.txt"));
  return printed;
}

TEST(LongOptionsTest, HelpShowsTheTailTheFilesAndTheExitStatus) {
  ScratchBoard board;
  for (const char* asking : {"--help", "'/?'", "-h", "'-?'", "--exit-status --help"}) {
    const Printed help = RunApart(board, asking);
    EXPECT_EQ(help.status, 0) << asking;
    EXPECT_TRUE(help.err.empty()) << asking;
    for (const char* part : {"Usage: kelvo", "/M", "/B", "/T", "CONF001.CFG /B", ".BAK",
                             "--exit-status", "3  it was stopped by Esc"}) {
      EXPECT_NE(help.out.find(part), std::string::npos) << asking << " lacks " << part;
    }
  }
}

TEST(LongOptionsTest, VersionNamesKelvo20AndTheBuild) {
  ScratchBoard board;
  const Printed version = RunApart(board, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("Kelvo 2.0\nbuild: ", 0), 0u) << version.out;
}

TEST(LongOptionsTest, AHelpOrVersionThatCannotBeWrittenIsAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ScratchBoard board;
  for (const char* asking : {"--help", "--version"}) {
    EXPECT_EQ(RunKelvo(board.dir(), asking, "", "/dev/full", board.dir() / "../err.txt"), 1)
        << asking;
    EXPECT_NE(ReadFile(board.dir() / "../err.txt").find("kelvo: cannot write"), std::string::npos)
        << asking;
  }
}

TEST(LongOptionsTest, AnUnknownOptionPrintsTheUsageToStandardErrorAndRunsNothing) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "Board\r\nMENU.TXT,\r\n");
  const Printed bad = RunApart(board, "--colour CONF001.CFG");
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.out.empty()) << bad.out;
  EXPECT_NE(bad.err.find("--colour"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("Usage: kelvo"), std::string::npos) << bad.err;
  EXPECT_FALSE(board.Exists("MENU.TXT.NEW"));
}

TEST(LongOptionsTest, ALongOptionBehindTheNameIsPartOfTheTail) {
  ScratchBoard board;
  const Printed run = RunApart(board, "NOPE.CFG --help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("CONFIG FILE (NOPE.CFG --HELP) NOT FOUND! ERR:53"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace kelvo::e2e

#include "run/program_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvo::run {
namespace {

struct OptionsCase {
  std::vector<std::string> arguments;
  ProgramAction action;
  bool exit_status;
  std::vector<std::string> dos_tail;
};

// A case is named by its arguments, so that its test has the same name in every build.
void PrintTo(const OptionsCase& c, std::ostream* out) {
  for (const std::string& argument : c.arguments) *out << "[" << argument << "]";
}

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsTest, SplitsLongOptionsFromTheDosTail) {
  const OptionsCase& c = GetParam();
  const ProgramOptions options = ReadProgramOptions(c.arguments);
  EXPECT_EQ(options.action, c.action);
  EXPECT_EQ(options.exit_status, c.exit_status);
  EXPECT_EQ(options.dos_tail, c.dos_tail);
}

using A = ProgramAction;
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramOptionsTest,
    ::testing::Values(
        OptionsCase{{"CONF001.CFG/B"}, A::kRun, false, {"CONF001.CFG/B"}},
        OptionsCase{{}, A::kRun, false, {}},
        OptionsCase{{"--exit-status", "CONF001.CFG", "/M"}, A::kRun, true, {"CONF001.CFG", "/M"}},
        // Behind the tail's first word a long option is the tail's.
        OptionsCase{{"CONF001.CFG", "--help"}, A::kRun, false, {"CONF001.CFG", "--help"}},
        OptionsCase{{"--", "--odd.cfg"}, A::kRun, false, {"--odd.cfg"}},
        OptionsCase{{"--help"}, A::kHelp, false, {}},
        OptionsCase{{"--version", "--bogus"}, A::kVersion, false, {}},
        OptionsCase{{"--bogus", "--help"}, A::kUsageError, false, {}},
        OptionsCase{{"--exit-status", "--help"}, A::kHelp, true, {}},
        OptionsCase{{"/?"}, A::kHelp, false, {"/?"}}, OptionsCase{{"-h"}, A::kHelp, false, {"-h"}},
        OptionsCase{{"-?"}, A::kHelp, false, {"-?"}},
        // Only a tail that is exactly one of them asks for help.
        OptionsCase{{"-H"}, A::kRun, false, {"-H"}},
        OptionsCase{{"CONF001.CFG/?"}, A::kRun, false, {"CONF001.CFG/?"}},
        OptionsCase{{"-h", "X"}, A::kRun, false, {"-h", "X"}},
        // A lone dash is a name.
        OptionsCase{{"-"}, A::kRun, false, {"-"}},
        // --exit-status after the tail is an option all the same, but not after "--".
        OptionsCase{{"CONF001.CFG/M", "--exit-status"}, A::kRun, true, {"CONF001.CFG/M"}},
        OptionsCase{{"--", "CONF001.CFG", "--exit-status"},
                    A::kRun,
                    false,
                    {"CONF001.CFG", "--exit-status"}},
        OptionsCase{{"--check", "CONF001.CFG/M"}, A::kCheck, false, {"CONF001.CFG/M"}},
        OptionsCase{{"-C"}, A::kUsageError, false, {}},
        OptionsCase{{"--directory="}, A::kUsageError, false, {}}));

// -C and --directory take a folder, -q and --quiet switch the log off.
TEST(ProgramOptionsTest, TakesTheFolderAndTheQuietSwitch) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-C", "/srv/bbs", "-q", "CONF001.CFG"},
           {"--directory=/srv/bbs", "CONF001.CFG", "--quiet"},
           {"--directory", "/srv/bbs", "--quiet", "CONF001.CFG"}}) {
    const ProgramOptions options = ReadProgramOptions(arguments);
    EXPECT_EQ(options.action, ProgramAction::kRun);
    EXPECT_EQ(options.directory, "/srv/bbs");
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.dos_tail, std::vector<std::string>{"CONF001.CFG"});
  }
  EXPECT_EQ(ReadProgramOptions({"-C"}).problem, "-C needs a folder");
}

TEST(ProgramOptionsTest, KeepsTheUnknownWordForItsMessage) {
  EXPECT_EQ(ReadProgramOptions({"--exit-status", "--colour", "CONF001.CFG"}).unknown, "--colour");
}

TEST(ProgramOptionsTest, TakesTheChoicesOfTheRunInFrontOfTheTailOnly) {
  const ProgramOptions both =
      ReadProgramOptions({"--utf8", "--exit-status", "--sizes-from-disk", "CONF001.CFG"});
  EXPECT_TRUE(both.choices.utf8);
  EXPECT_TRUE(both.choices.sizes_from_disk);
  EXPECT_TRUE(both.exit_status);
  const ProgramOptions behind = ReadProgramOptions({"CONF001.CFG", "--utf8"});
  EXPECT_FALSE(behind.choices.utf8);
  EXPECT_FALSE(ReadProgramOptions({"--sizes-from-disk", "X"}).choices.utf8);
}

}  // namespace
}  // namespace kelvo::run

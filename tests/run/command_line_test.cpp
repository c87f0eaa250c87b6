#include "run/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvo::run {
namespace {

struct TailCase {
  const char* raw;
  const char* config_name;
  const char* conference_code;
  bool menu_only, backup, skip_swap;
};

// A case is named by its tail, so that its test has the same name in every build.
void PrintTo(const TailCase& c, std::ostream* out) { *out << "[" << c.raw << "]"; }

class CommandTailTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTailTest, SplitsNameCodeAndOptions) {
  const TailCase& c = GetParam();
  const CommandLine line = ParseCommandTail(NormaliseTail(c.raw));
  EXPECT_EQ(line.config_name, c.config_name);
  EXPECT_EQ(line.conference_code, c.conference_code);
  EXPECT_EQ(line.options.menu_only, c.menu_only);
  EXPECT_EQ(line.options.backup_listings, c.backup);
  EXPECT_EQ(line.options.skip_menu_swap, c.skip_swap);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, CommandTailTest,
    ::testing::Values(TailCase{"CONF001.CFG/M", "CONF001.CFG", "001", true, false, false},
                      // The blank before the option stays part of the name.
                      TailCase{"CONF001.CFG /M", "CONF001.CFG ", "01.", true, false, false},
                      // A tail that begins with "/" is not cut.
                      TailCase{"/M CONF001.CFG", "/M CONF001.CFG", "001", true, false, false},
                      TailCase{"conf001.cfg /b/t", "CONF001.CFG ", "01.", false, true, true},
                      TailCase{"   CONF001.CFG", "CONF001.CFG", "001", false, false, false},
                      // "/MB" holds "/M" but not "/B".
                      TailCase{"X.CFG /MB", "X.CFG ", "X.C", true, false, false},
                      TailCase{"BBS/CONF001.CFG", "BBS", "BBS", false, false, false},
                      TailCase{"AB", "AB", "AB", false, false, false},
                      TailCase{"\tCONF001.CFG", "\tCONF001.CFG", "001", false, false, false}));

TEST(CommandTailTest, NormalisingStopsAtNulOrCarriageReturnAndKeepsTrailingBlanks) {
  EXPECT_EQ(NormaliseTail(std::string("a.cfg\0/m", 8)), "A.CFG");
  EXPECT_EQ(NormaliseTail("a.cfg\r/m"), "A.CFG");
  EXPECT_EQ(NormaliseTail("  a.cfg  "), "A.CFG  ");
  EXPECT_EQ(NormaliseTail("    "), "");
  EXPECT_EQ(NormaliseTail("\xe4x"), "\xe4X");  // only a to z change case
}

TEST(CommandTailTest, ArgumentsAreJoinedWithSingleBlanks) {
  EXPECT_EQ(CommandTail({"CONF001.CFG", "/M", "/B"}), "CONF001.CFG /M /B");
  EXPECT_EQ(CommandTail({}), "");
}

}  // namespace
}  // namespace kelvo::run

// Runs the real kelvo on every board under tests/e2e/cases/ and compares the whole tree it
// leaves with the case's expected/ tree, byte for byte. A case is a directory holding
//   input/     the board as it stands before the run
//   args       the command line (one line); @BOARD@ stands for the board's own folder
//              from the root
//   time       optional: the date and time of the run (UTC), given to kelvo as
//              SOURCE_DATE_EPOCH
//   expected/  every file of the board after the run
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace kelvo::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesDir = fs::path(KELVO_SOURCE_DIR) / "tests" / "e2e" / "cases";

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCasesDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Where two byte strings first differ, shown with a little context.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t from = at > 20 ? at - 20 : 0;
  auto show = [&](const std::string& bytes) {
    std::string shown;
    for (std::size_t i = from; i < bytes.size() && i < at + 20; ++i) {
      const unsigned char c = bytes[i];
      shown += (c >= 0x20 && c < 0x7f) ? std::string(1, c) : "\\x" + std::to_string(c);
    }
    return shown;
  };
  return "at byte " + std::to_string(at) + "\n  expected: " + show(expected) +
         "\n  actual:   " + show(actual);
}

class BoardCase : public ::testing::TestWithParam<std::string> {};

TEST_P(BoardCase, LeavesExactlyTheExpectedFiles) {
  const fs::path dir = kCasesDir / GetParam();
  ScratchBoard board;
  board.CopyFrom(dir / "input");
  const std::string time = fs::exists(dir / "time") ? Trimmed(ReadFile(dir / "time")) : "";
  // The board's folder from the root, as "/tmp/kelvo-e2e-1/board" (without a drive).
  const std::string board_path = "/" + board.dir().relative_path().generic_string();
  const std::string arguments =
      std::regex_replace(Trimmed(ReadFile(dir / "args")), std::regex("@BOARD@"), board_path);
  EXPECT_EQ(board.Run(arguments, time), 0);
  EXPECT_EQ(board.output().find('\x1b'), std::string::npos) << "escape byte in plain output";
  const auto expected = ReadTree(dir / "expected");
  const auto actual = ReadTree(board.dir());
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << name << " was not written";
    } else if (found->second != bytes) {
      ADD_FAILURE() << name << " differs " << FirstDifference(bytes, found->second);
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) ADD_FAILURE() << name << " was written but not expected";
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardCase, ::testing::ValuesIn(CaseNames()),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace kelvo::e2e

/*
 * Feeds display output to a `TerminalSequenceReader` and compares the steps it appends with steps
 * built by hand. `Read` passes the writes of one call through a single reader, so colours and an
 * unfinished sequence carry over from write to write, while another call starts afresh.
 */
#include "platform/terminal_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::platform {
namespace {

using Kind = ConsoleStep::Kind;

// The kind keeps its default, which stands for text.
ConsoleStep Text(const std::string& text) {
  ConsoleStep step;
  step.text = text;
  return step;
}
ConsoleStep MoveTo(int row, int column) {
  ConsoleStep step = ConsoleStep::Of(Kind::kMoveTo);
  step.row = row;
  step.column = column;
  return step;
}
ConsoleStep Colours(int foreground, int background, bool blink = false) {
  ConsoleStep step = ConsoleStep::Of(Kind::kColours);
  step.foreground = foreground;
  step.background = background;
  step.blink = blink;
  return step;
}

std::vector<ConsoleStep> Read(const std::vector<std::string>& writes) {
  TerminalSequenceReader reader;
  std::vector<ConsoleStep> steps;
  for (const std::string& bytes : writes) reader.Feed(bytes, &steps);
  return steps;
}

TEST(TerminalSequenceReaderTest, ReadsWhatTheDisplaySends) {
  const struct {
    const char* bytes;
    std::vector<ConsoleStep> steps;
  } cases[] = {
      {"\x1b[H\x1b[2J", {MoveTo(1, 1), ConsoleStep::Of(Kind::kClear)}},
      {"\x1b[25;1Hab", {MoveTo(25, 1), Text("ab")}},
      {"\x1b[?25l\x1b[?25h",
       {ConsoleStep::Of(Kind::kHideCursor), ConsoleStep::Of(Kind::kShowCursor)}},
      // ANSI colours in PC numbers: 31 red is PC 4, 94 bright blue PC 9, 43 yellow PC 6.
      {"\x1b[0;5;94;43m", {Colours(9, 6, true)}},
      {"\x1b[0;31;40m\x1b[25m", {Colours(4, 0), Colours(4, 0)}},
      // Automatic margins and sequences of no meaning here leave no step.
      {"a\x1b[?7lb\x1b[?7hc\x1b[5n", {Text("abc")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read({c.bytes}), c.steps) << c.bytes;
}

TEST(TerminalSequenceReaderTest, ColoursChangeOnlyWhatASequenceNames) {
  // 97 on 41 is PC 15 on 4. Then 32 changes the foreground to 2 and keeps the 4, 5 adds blink to
  // both, and 0 returns to 7 on 0 without blink.
  EXPECT_EQ(Read({"\x1b[0;97;41m", "\x1b[32m", "\x1b[5m", "\x1b[0m"}),
            (std::vector<ConsoleStep>{Colours(15, 4), Colours(2, 4), Colours(2, 4, true),
                                      Colours(7, 0)}));
}

TEST(TerminalSequenceReaderTest, ASequenceSplitBetweenWritesIsReadWhole) {
  // The writes break after the Esc and inside both numbers, so 1 and 2 must join to row 12, and 3
  // and 4 to column 34.
  EXPECT_EQ(Read({"x\x1b", "[1", "2;3", "4Hy"}),
            (std::vector<ConsoleStep>{Text("x"), MoveTo(12, 34), Text("y")}));
  // An Esc that starts no control sequence is dropped with the byte after it.
  EXPECT_EQ(Read({"a\x1b", "7b"}), (std::vector<ConsoleStep>{Text("ab")}));
}

}  // namespace
}  // namespace kelvo::platform

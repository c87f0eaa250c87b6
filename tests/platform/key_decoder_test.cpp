#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::platform {
namespace {

// The keys that `input` makes, one letter each: E an Esc press, o another key. A "|" in
// the input stands for a gap between bytes.
std::string Keys(const std::string& input) {
  KeyDecoder decoder;
  std::string keys;
  auto note = [&](KeyDecoder::Key key) {
    if (key == KeyDecoder::Key::kEscape) keys += 'E';
    if (key == KeyDecoder::Key::kOther) keys += 'o';
  };
  for (const char c : input) note(c == '|' ? decoder.Gap() : decoder.Feed(c));
  note(decoder.Gap());
  return keys;
}

TEST(KeyDecoderTest, OnlyAnEscFollowedByAGapIsAnEscPress) {
  struct Case {
    const char* input;
    const char* keys;
  };
  const Case cases[] = {
      {"\x1b", "E"},        // Esc alone
      {"\x1b|\x1b", "EE"},  // two presses with a gap between
      {"a", "o"},
      {"\x1b[A", "o"},           // cursor up
      {"\x1b[15~", "o"},         // F5
      {"\x1bOP", "o"},           // F1
      {"\x1bx", "o"},            // Alt-x
      {"\x1b[A\x1b", "oE"},      // a cursor key, then Esc
      {"\x1b[1;5\x1b[B", "oo"},  // a sequence cut short by the next
      {"\x1b[1", "o"},           // a sequence ended early by a gap
      {"ab\x1b|c", "ooEo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Keys(c.input), c.keys);
  }
}

TEST(KeyDecoderTest, WaitsOnlyWhileASequenceIsOpen) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed(0x1b);
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed('[');
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed('A');
  EXPECT_FALSE(decoder.Waiting());
}

}  // namespace
}  // namespace kelvo::platform

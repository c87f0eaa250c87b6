#include "text/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/line_masks.h"

namespace kelvo::text {
namespace {

struct Map {
  std::vector<std::size_t> ends;
  std::size_t stop = 0;
};

// The plain splitter the scanner must agree with, one byte at a time.
Map ReferenceEnds(const std::string& data, bool after_cr) {
  Map map;
  bool last_cr = after_cr;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\x1a') {
      map.stop = i;
      return map;
    }
    if (c == '\r' || (c == '\n' && !last_cr)) map.ends.push_back(i);
    last_cr = c == '\r';
  }
  map.stop = data.size();
  return map;
}

Map ScannedEnds(const char* kind, const std::string& data, bool after_cr) {
  // One word more than needed, filled, to show that no word past the map is written.
  std::vector<std::uint64_t> words(LineMapWords(data.size()) + 1, ~std::uint64_t{0});
  Map map;
  map.stop = MapLineEndsWith(kind, data.data(), data.size(), after_cr, words.data());
  EXPECT_EQ(words.back(), ~std::uint64_t{0}) << kind;
  for (std::size_t i = 0; i < words.size() - 1; ++i) {
    for (std::uint64_t bits = words[i]; bits != 0; bits &= bits - 1) {
      map.ends.push_back(i * kBytesPerWord + static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
  return map;
}

constexpr const char* kKinds[] = {"plain", "sse2", "avx2", "neon"};

void ExpectSameAsReference(const std::string& data, bool after_cr) {
  const Map expected = ReferenceEnds(data, after_cr);
  for (const char* kind : kKinds) {
    const Map got = ScannedEnds(kind, data, after_cr);
    ASSERT_EQ(got.ends, expected.ends) << kind << " after_cr " << after_cr;
    ASSERT_EQ(got.stop, expected.stop) << kind << " after_cr " << after_cr;
  }
}

// Each case is tried at every offset in a 64-byte block and around the ends of blocks, so
// that a CR LF pair, a Ctrl-Z and the short last block fall on every kind of boundary.
TEST(LineEndsTest, AgreesWithThePlainSplitterWhereverTheBytesFall) {
  const std::string cases[] = {
      "",
      "no line end",
      "a\r\nb\r\n",
      "lone LF\nlone CR\rpair\r\n",
      "\r\r\n\n\r\n\r",
      "\n\n\n",
      "before\x1a"
      "after\r\n",
      "\x1a\r\n",
      "text\r\x1a\n",
      std::string(200, 'x') + "\r\n" + std::string(70, 'y') + "\r",
      std::string(130, '\r') + std::string(130, '\n'),
      std::string("\0\r\0\n", 4) + "\x80\xff\x8d\x8a\x9a",
  };
  for (const std::string& text : cases) {
    for (std::size_t offset = 0; offset < 2 * kBytesPerWord + 3; ++offset) {
      SCOPED_TRACE(testing::Message()
                   << "offset " << offset << ": " << testing::PrintToString(text));
      const std::string data = std::string(offset, 'p') + text;
      ExpectSameAsReference(data, false);
      ExpectSameAsReference(data, true);
      ExpectSameAsReference(text.substr(0, offset), true);
    }
  }
}

TEST(LineEndsTest, AgreesWithThePlainSplitterOnRandomBytes) {
  std::mt19937 random(12);
  const std::string alphabet = "\r\n\r\nab \x1a";
  for (int round = 0; round < 3000; ++round) {
    std::string data(random() % 300, 'a');
    // Mostly line ends and text; a Ctrl-Z in one buffer of eight.
    for (char& c : data) c = alphabet[random() % (alphabet.size() - (round % 8 ? 1 : 0))];
    ExpectSameAsReference(data, random() % 2 == 0);
  }
}

TEST(LineEndsTest, TheChosenKindIsOneOfTheKinds) {
  const std::string kind = LineEndScanKind();
  EXPECT_TRUE(kind == "avx2" || kind == "sse2" || kind == "neon" || kind == "plain") << kind;
#if defined(KELVO_LINE_MASKS_NEON)
  EXPECT_EQ(kind, "neon");  // the build chose it, and every processor of its kind has it
#endif
#if defined(KELVO_LINE_MASKS_X86)
  // The processor asked directly agrees with the compiler's own test of the same features.
  const bool avx2_code = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  EXPECT_EQ(HasAvx2Code(), avx2_code);
  EXPECT_EQ(kind, avx2_code ? "avx2" : "sse2");
#endif
  const std::string data = "A\r\nB\nC\rD\x1a\n";
  std::uint64_t word = 0;
  EXPECT_EQ(MapLineEnds(data.data(), data.size(), false, &word), 8u);
  EXPECT_EQ(word, 0b1010010u);
}

}  // namespace
}  // namespace kelvo::text

/*
 * Checks how LineReader cuts a byte stream into lines, using files built from a string and read in
 * chunks of a chosen size. The loops ask AtEnd before each line and then read it. Chunk and buffer
 * sizes vary separately, since a line end can fall across either boundary. Whole lines through a
 * sink, heads with lengths, and buffered lines taken in bulk are all held to the same line rules.
 */
#include "control/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/chunked_file.h"

namespace kelvo::control {
namespace {

// Joins the pieces of one line, as a line longer than the reader's buffer arrives in several
// Append calls.
class Collect : public LineSink {
 public:
  void Append(const char* data, std::size_t size) override { line.append(data, size); }
  std::string line;
};

std::vector<std::string> Lines(const std::string& bytes, std::size_t chunk,
                               std::size_t buffer = 4) {
  LineReader reader(buffer);
  reader.Attach(std::make_unique<testing::ChunkedFile>(bytes, chunk));
  std::vector<std::string> lines;
  bool at_end = false;
  while (reader.AtEnd(&at_end) == 0 && !at_end) {
    Collect sink;
    EXPECT_EQ(reader.ReadLine(sink), 0);
    lines.push_back(sink.line);
  }
  return lines;
}

using Strings = std::vector<std::string>;

TEST(LineReaderTest, EndsLinesAtCrLfLoneLfAndLoneCr) {
  // Small buffers and reads, so line ends and CR LF pairs straddle every boundary.
  for (std::size_t chunk : {1, 2, 3, 64}) {
    for (std::size_t buffer : {1, 2, 3, 4, 256}) {
      SCOPED_TRACE(std::to_string(chunk) + "/" + std::to_string(buffer));
      EXPECT_EQ(Lines("a\r\nbb\r\n", chunk, buffer), (Strings{"a", "bb"}));
      EXPECT_EQ(Lines("a\nb\rc\r\n\r\nd", chunk, buffer), (Strings{"a", "b", "c", "", "d"}));
      // A lone CR, a CR LF pair and a lone LF: three ends, three empty lines. LF before CR is no
      // pair, so the next input ends two lines.
      EXPECT_EQ(Lines("\r\r\n\n", chunk, buffer), (Strings{"", "", ""}));
      EXPECT_EQ(Lines("x\n\r", chunk, buffer), (Strings{"x", ""}));
    }
  }
}

TEST(LineReaderTest, ReadingHeadsGivesTheSameLinesWhereverTheBufferEnds) {
  // The literal is split after \x1a because a hex escape runs on through every hex digit, and
  // would take in the "a" and "f" of "after".
  const std::string bytes =
      "abcdef\r\nxy\n\rlong line here\r\n\x1a"
      "after";
  for (std::size_t chunk : {1, 3, 7, 64}) {
    for (std::size_t buffer : {1, 2, 5, 8, 256}) {
      SCOPED_TRACE(std::to_string(chunk) + "/" + std::to_string(buffer));
      LineReader reader(buffer);
      reader.Attach(std::make_unique<testing::ChunkedFile>(bytes, chunk));
      std::vector<std::string> heads;
      std::vector<std::size_t> lengths;
      bool at_end = false;
      while (reader.AtEnd(&at_end) == 0 && !at_end) {
        std::string_view head;
        std::size_t length = 0;
        ASSERT_EQ(reader.ReadLineHead(4, &head, &length), 0);
        heads.emplace_back(head);
        lengths.push_back(length);
      }
      // Heads stop at 4 bytes while lengths count the whole line without its end: "long line here"
      // gives "long" and 14. Nothing after the Ctrl-Z is returned.
      EXPECT_EQ(heads, (Strings{"abcd", "xy", "", "long"}));
      EXPECT_EQ(lengths, (std::vector<std::size_t>{6, 2, 0, 14}));
    }
  }
}

// The lines as the counting loop takes them: all that lie whole in the buffer at once, then
// one through the general read.
std::vector<std::string> LinesTakenAtOnce(const std::string& bytes, std::size_t chunk,
                                          std::size_t buffer) {
  LineReader reader(buffer);
  reader.Attach(std::make_unique<testing::ChunkedFile>(bytes, chunk));
  std::vector<std::string> lines;
  bool at_end = false;
  while (reader.AtEnd(&at_end) == 0 && !at_end) {
    reader.TakeBufferedLines([&](std::string_view line, std::size_t) { lines.emplace_back(line); });
    // The bulk take may have used up the last line, so the end is asked for again; a ReadLine
    // there would return 62 and fail the expectation.
    if (reader.AtEnd(&at_end) != 0 || at_end) break;
    Collect sink;
    EXPECT_EQ(reader.ReadLine(sink), 0);
    lines.push_back(sink.line);
  }
  return lines;
}

TEST(LineReaderTest, LinesTakenAtOnceAreTheLinesReadOneByOne) {
  std::mt19937 random(3);
  // In the last input, the 62 bytes of "v" with their CR LF fill a 64-byte buffer exactly, while
  // the 70 of "w" overrun it.
  std::vector<std::string> inputs = {
      "a\r\nbb\r\n",
      "a\nb\rc\r\n\r\nd",
      "\r\r\n\n",
      "x\n\r",
      "a\r\nb\x1a"
      "c\r\n",
      "\x1a",
      std::string(70, 'w') + "\r\n" + std::string(62, 'v') + "\r\n\r\n",
  };
  const std::string alphabet = "\r\n\r\nabcdefgh\x1a";
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 400, 'a');
    // The alphabet has 13 characters with Ctrl-Z last. Three inputs in four draw from the first
    // 12, so no Ctrl-Z cuts them short; CR and LF appear twice to make line ends frequent.
    for (char& c : bytes) c = alphabet[random() % (alphabet.size() - (i % 4 ? 1 : 0))];
    inputs.push_back(bytes);
  }
  for (const std::string& bytes : inputs) {
    for (std::size_t chunk : {1, 5, 64, 1000}) {
      for (std::size_t buffer : {1, 3, 64, 65, 130, 1024}) {
        SCOPED_TRACE(::testing::PrintToString(bytes) + " " + std::to_string(chunk) + "/" +
                     std::to_string(buffer));
        ASSERT_EQ(LinesTakenAtOnce(bytes, chunk, buffer), Lines(bytes, chunk, buffer));
      }
    }
  }
}

TEST(LineReaderTest, CtrlZEndsTheFileAndALastLineNeedsNoLineEnd) {
  EXPECT_EQ(Lines("", 8), Strings{});
  EXPECT_EQ(Lines("last", 8), Strings{"last"});
  // Text before a Ctrl-Z is a line even without a line end, but a Ctrl-Z right after a line end
  // adds no empty line.
  EXPECT_EQ(Lines("a\r\nb\x1a"
                  "c\r\n",
                  2),
            (Strings{"a", "b"}));
  EXPECT_EQ(Lines("a\r\n\x1a"
                  "more\r\n",
                  2),
            Strings{"a"});
  EXPECT_EQ(Lines("\x1a", 2), Strings{});
  EXPECT_EQ(Lines(std::string("n\0ul\r\n", 6), 2), Strings{std::string("n\0ul", 4)});
}

TEST(LineReaderTest, ReadingPastTheEndIs62) {
  LineReader reader(16);
  reader.Attach(std::make_unique<testing::ChunkedFile>("one\r\n", 16));
  Collect first, second;
  EXPECT_EQ(reader.ReadLine(first), 0);
  EXPECT_EQ(first.line, "one");
  EXPECT_EQ(reader.ReadLine(second), 62);
  EXPECT_EQ(second.line, "");
}

TEST(LineReaderTest, AFailedReadIsReportedAndCanBeRetried) {
  LineReader reader(4);
  auto file = std::make_unique<testing::ChunkedFile>("abcdefgh\r\nz", 4);
  file->FailOnceAt(4);
  reader.Attach(std::move(file));
  Collect sink;
  EXPECT_EQ(reader.ReadLine(sink), 57);
  // The same sink takes both calls, so a byte lost or delivered twice around the failure would
  // show in the joined line.
  EXPECT_EQ(reader.ReadLine(sink), 0);
  EXPECT_EQ(sink.line, "abcdefgh");
}

TEST(LineReaderTest, AHugeLineIsDeliveredInPiecesOfTheBufferSize) {
  class Measure : public LineSink {
   public:
    void Append(const char*, std::size_t size) override {
      total += size;
      largest = std::max(largest, size);
    }
    std::size_t total = 0, largest = 0;
  } sink;
  LineReader reader(1024);
  reader.Attach(
      std::make_unique<testing::ChunkedFile>(std::string(1 << 20, 'x') + "\r\n", 1 << 16));
  EXPECT_EQ(reader.ReadLine(sink), 0);
  EXPECT_EQ(sink.total, 1u << 20);
  EXPECT_LE(sink.largest, 1024u);
}

// A line of `length` bytes "x" and then the line "A", made as they are read.
class LongLineFile : public platform::RawFile {
 public:
  explicit LongLineFile(std::uint64_t length) : length_(length) {}
  platform::ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    *got = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, length_ + 4 - at_));
    // Bytes of this read that still belong to the long line. The inner min keeps the unsigned
    // subtraction from wrapping once at_ has passed length_.
    const auto filler =
        static_cast<std::size_t>(std::min<std::uint64_t>(*got, length_ - std::min(at_, length_)));
    std::memset(buffer, 'x', filler);
    // With length_ 10, at_ 8 and a capacity of 16, 6 bytes are returned: 2 of filler, then indexes
    // 0 to 3 of the tail.
    for (std::size_t i = filler; i < *got; ++i) buffer[i] = "\r\nA\n"[at_ + i - length_];
    at_ += *got;
    return 0;
  }
  platform::ErrorNumber Write(const char*, std::size_t) override { return 54; }
  platform::ErrorNumber Close() override { return 0; }

 private:
  std::uint64_t length_, at_ = 0;
};

// A line of 2^32 bytes does not take a length that wraps to 0 (an empty line) where a
// size_t has 32 bits: it stays at the largest length there is, past every short line.
TEST(LineReaderTest, ALineOf4GiBKeepsALengthPastEveryShortLine) {
  const std::uint64_t length = std::uint64_t{1} << 32;
  LineReader reader;
  reader.Attach(std::make_unique<LongLineFile>(length));
  std::string_view head;
  std::size_t got = 0;
  ASSERT_EQ(reader.ReadLineHead(21, &head, &got), 0);
  EXPECT_EQ(head, std::string(21, 'x'));
  EXPECT_EQ(got, std::min<std::uint64_t>(length, SIZE_MAX));
  // The second read shows that the long line was consumed to its end, not just its first 21 bytes.
  ASSERT_EQ(reader.ReadLineHead(21, &head, &got), 0);
  EXPECT_EQ(head, "A");
  EXPECT_EQ(got, 1u);
}

}  // namespace
}  // namespace kelvo::control

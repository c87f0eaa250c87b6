#include "listing/size_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/number_text.h"

namespace kelvo::listing {
namespace {

// The reading of a field in place in a line where this build and processor have one:
// `plain` and `size` stay as they are otherwise.
void ReadInLine(const std::string& field, bool* plain, std::uint64_t* size) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) {
    const std::string line = "NAME@   EXT " + field + "  1-01-90";
    *plain = size_field_detail::ReadPlainSizeFieldOfLine(line.data(), size);
  }
#else
  (void)field, (void)plain, (void)size;
#endif
}

// The reading of two fields in place in two lines where this build and processor have one:
// whether both are plain, and their sizes; `plain` and `sizes` stay as they are otherwise.
void ReadTwoInLines(const std::string& first, const std::string& second, bool* plain,
                    std::uint64_t (&sizes)[2]) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) {
    const std::string one = "NAME@   EXT " + first + "  1-01-90";
    const std::string other = "0123456789AB" + second;
    std::uint64_t read[2] = {};
    *plain = size_field_detail::ReadPlainSizeFieldsOfTwoLinesApart(one.data(), other.data(),
                                                                   &read[0], &read[1]);
    if (*plain) sizes[0] = read[0], sizes[1] = read[1];
  }
#else
  (void)first, (void)second, (void)plain, (void)sizes;
#endif
}

TEST(SizeFieldTest, ReadsBlanksThenDigits) {
  struct Case {
    const char* field;
    bool plain;
    std::uint64_t size;
  };
  const Case cases[] = {
      {"      123", true, 123}, {"123456789", true, 123456789}, {"        0", true, 0},
      {" 00000042", true, 42},  {"        9", true, 9},         {" 99999999", true, 99999999},
      {"1        ", false, 0},  {"12 345   ", false, 0},        {"         ", false, 0},
      {"     1,23", false, 0},  {"    <DIR>", false, 0},        {"    1.5E3", false, 0},
      {"\t     123", false, 0}, {"     -123", false, 0},        {"   12 3 4", false, 0},
      {"  /123456", false, 0},  {"      12:", false, 0},        {"12345678 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::uint64_t size = 7;
    EXPECT_EQ(ReadPlainSizeField(c.field, &size), c.plain);
    if (c.plain) {
      EXPECT_EQ(size, c.size);
    }
    bool in_line = c.plain;
    ReadInLine(c.field, &in_line, &size);
    EXPECT_EQ(in_line, c.plain);
    if (c.plain) {
      EXPECT_EQ(size, c.size);
    }
    // Beside a plain field, before it and after it.
    for (const bool first : {true, false}) {
      bool both = c.plain;
      std::uint64_t sizes[2] = {first ? c.size : 123, first ? 123 : c.size};
      const std::uint64_t expected[2] = {sizes[0], sizes[1]};
      ReadTwoInLines(first ? c.field : "      123", first ? "      123" : c.field, &both, sizes);
      EXPECT_EQ(both, c.plain);
      if (c.plain) {
        EXPECT_EQ(sizes[0], expected[0]);
        EXPECT_EQ(sizes[1], expected[1]);
      }
    }
  }
  std::uint64_t size = 0;
  EXPECT_FALSE(ReadPlainSizeField("12345", &size));  // not nine characters
}

TEST(SizeFieldTest, ReadsEveryWidthOfNumber) {
  std::mt19937 random(7);
  for (int blanks = 0; blanks <= 8; ++blanks) {
    for (int i = 0; i < 1000; ++i) {
      std::string field(static_cast<std::size_t>(blanks), ' ');
      std::uint64_t expected = 0;
      while (field.size() < 9) {
        const int digit = static_cast<int>(random() % 10);
        field += static_cast<char>('0' + digit);
        expected = expected * 10 + static_cast<std::uint64_t>(digit);
      }
      std::uint64_t size = 0;
      ASSERT_TRUE(ReadPlainSizeField(field, &size)) << field;
      ASSERT_EQ(size, expected) << field;
    }
  }
}

// Whatever the bytes, a field read here reads the same as the general reading of a number,
// and the same whether read in a vector or byte by byte, alone or beside another.
TEST(SizeFieldTest, AgreesWithTheGeneralReadingOnRandomFields) {
  std::mt19937 random(21);
  const std::string alphabet = "0123456789     /:;,.E\t-+\x80\xff";
  std::string last_field = "        0";
  std::uint64_t last_size = 0;
  bool last_plain = true;
  for (int i = 0; i < 200000; ++i) {
    std::string field(9, ' ');
    const int digits_from = static_cast<int>(random() % 10);
    for (int at = 0; at < 9; ++at) {
      field[at] = at >= digits_from && random() % 4 != 0 ? static_cast<char>('0' + random() % 10)
                                                         : alphabet[random() % alphabet.size()];
    }
    std::uint64_t size = 0, by_bytes = 0;
    const bool plain = ReadPlainSizeField(field, &size);
    // The reading for processors without vectors agrees, byte by byte, and so does the
    // reading in place in a line.
    ASSERT_EQ(ReadPlainSizeFieldByBytes(field, &by_bytes), plain) << field;
    bool in_line = plain;
    std::uint64_t in_line_size = size;
    ReadInLine(field, &in_line, &in_line_size);
    ASSERT_EQ(in_line, plain) << field;
    if (plain) {
      ASSERT_EQ(static_cast<double>(size), config::NumberFromText(field)) << field;
      ASSERT_EQ(by_bytes, size) << field;
      ASSERT_EQ(in_line_size, size) << field;
    }
    bool both = last_plain && plain;
    std::uint64_t sizes[2] = {last_size, size};
    ReadTwoInLines(last_field, field, &both, sizes);
    ASSERT_EQ(both, last_plain && plain) << last_field << " and " << field;
    if (both) {
      ASSERT_EQ(sizes[0], last_size) << last_field << " and " << field;
      ASSERT_EQ(sizes[1], size) << last_field << " and " << field;
    }
    last_field = field;
    last_size = size;
    last_plain = plain;
  }
}

TEST(SizeFieldTest, ZeroWithoutReadingOnlyWhereNoNumberCanBegin) {
  struct Case {
    const char* field;
    bool zero;
  };
  const Case cases[] = {
      {"", true},           {"         ", true},  {"   <DIR>", true},   {" \t\nX1234", true},
      {"ABCDEFGH1", true},  {"  ,123   ", true},  {"  E5     ", true},  {"     \x80 1", true},
      {"      123", false}, {"   -12   ", false}, {"  +7     ", false}, {"  .5     ", false},
      {"  &H1F   ", false}, {" \t 9", false},     {"&", false},         {"0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(SizeFieldIsZero(c.field), c.zero);
  }
}

// A field that the cheap test calls zero reads as zero in full, whatever its bytes.
TEST(SizeFieldTest, ZeroWithoutReadingAgreesWithTheGeneralReading) {
  std::mt19937 random(5);
  const std::string alphabet = "0123456789 \t\n+-.&HhOoEeDd,:<>/AZaz\x80\xff";
  for (int i = 0; i < 200000; ++i) {
    std::string field(1 + random() % 9, ' ');
    for (char& c : field) c = alphabet[random() % alphabet.size()];
    if (SizeFieldIsZero(field)) {
      ASSERT_EQ(config::NumberFromText(field), 0.0) << field;
    }
  }
}

}  // namespace
}  // namespace kelvo::listing

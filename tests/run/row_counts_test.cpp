// The table row's counts through RowCounts, driven by the counting of a listing, against
// every show made one by one: the same screen, cell for cell, cursor and colours too.
#include "run/row_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/status_screen.h"
#include "output/number_field.h"

namespace kelvo::run {
namespace {

void ExpectSameScreen(const console::Screen& got, const console::Screen& expected,
                      const std::string& what) {
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      ASSERT_EQ(got.At(row, column), expected.At(row, column))
          << what << ": row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(got.row(), expected.row()) << what;
  EXPECT_EQ(got.column(), expected.column()) << what;
  EXPECT_EQ(got.wrap_pending(), expected.wrap_pending()) << what;
  EXPECT_EQ(got.foreground(), expected.foreground()) << what;
}

// A screen with something on every row, the region `top` to `bottom`, the cursor on `row`.
console::Screen StartScreen(int top, int bottom, int row) {
  console::Screen screen;
  for (int r = 1; r <= console::kRows; ++r) {
    screen.SetColours(r % 16, r % 8);
    screen.Locate(r, 1);
    screen.Write("row " + std::to_string(r) + std::string(70, static_cast<char>('a' + r)));
  }
  screen.SetRegion(top, bottom);
  screen.Locate(row, 1);
  return screen;
}

TEST(RowCountsTest, LeavesTheScreenAsEveryShowMadeOneByOne) {
  struct Case {
    const char* what;
    int top, bottom, row;
    int first_size, size, lines;  // a first file line (0.5 bytes for -1), then `lines` of
                                  // about `size` bytes
    int batch;                    // lines counted between flushes
  };
  const Case cases[] = {
      {"texts of 16 characters, up to column 80", 8, 22, 12, 999'999'999, 999'999'999, 300, 64},
      {"texts that run on, from the middle", 8, 22, 12, 999'999'999, 999'999'999, 1200, 1000},
      {"texts that run on, from the bottom row", 8, 22, 22, 999'999'999, 999'999'999, 1100, 77},
      {"texts that run on, a short batch", 8, 22, 22, 999'999'999, 999'999'999, 1030, 5},
      {"texts that run on, below the region", 8, 22, 25, 999'999'999, 999'999'999, 1100, 300},
      {"texts that run on, the whole screen", 1, 25, 25, 999'999'999, 999'999'999, 1100, 500},
      {"widths growing while they run on", 1, 24, 24, 999'999'999, 999'999'999, 12000, 400},
      {"bytes that are no whole number", 1, 24, 24, -1, 999'999'999, 12000, 400},
      {"bytes that are no whole number, a short batch", 8, 22, 22, -1, 999'999'999, 1030, 5},
  };
  for (const Case& c : cases) {
    console::Screen expected = StartScreen(c.top, c.bottom, c.row);
    console::Screen got = StartScreen(c.top, c.bottom, c.row);
    RowCounts shown(got);
    listing::ListingCount count;
    count.SetSteady(listing::SteadyCounts{0, 999'999, -999'999'999, 9'999'999'999});
    count.sink = &shown;
    const auto line = [](double size) {
      const std::string number =
          size == 0.5 ? "0.5" : std::to_string(static_cast<std::int64_t>(size));
      return "FILE     TXT" + std::string(9 - number.size(), ' ') + number + "  1-01-90";
    };
    // Sizes that differ from line to line, so that each show's counts are its own.
    const auto size_of = [&c](int i) {
      if (i == 0) return c.first_size < 0 ? 0.5 : c.first_size;
      return static_cast<double>(c.size - (i % 13) * 7919);
    };
    double files = 0, bytes = 0;
    for (int i = 0; i <= c.lines; ++i) {
      const double size = size_of(i);
      const std::string text = line(size);
      count(text, text.size());
      files += 1;
      bytes += size;
      console::ShowTableCounts(expected, output::FormatNumberField(files, output::kFilesPicture),
                               output::FormatNumberField(bytes, output::kBytesPicture));
      if (i % c.batch == 0) {
        count.ShowNoted();
        shown.Flush();
      }
    }
    count.ShowNoted();
    shown.Flush();
    ExpectSameScreen(got, expected, c.what);

    // The same lines through the counting loop, a batch a buffer, which hands the sink
    // only the last of the shows that it keeps.
    console::Screen looped = StartScreen(c.top, c.bottom, c.row);
    RowCounts looped_shown(looped);
    listing::ListingCount looped_count;
    looped_count.SetSteady(listing::SteadyCounts{0, 999'999, -999'999'999, 9'999'999'999});
    looped_count.sink = &looped_shown;
    std::string listing;
    std::vector<std::size_t> batch_ends;
    for (int i = 0; i <= c.lines; ++i) {
      listing += line(size_of(i)) + "\r\n";
      if (i % c.batch == 0 || i == c.lines) batch_ends.push_back(listing.size());
    }
    listing.append(64, '\0');  // whole blocks past the end are readable
    std::size_t at = 0;
    for (std::size_t end : batch_ends) {
      at = looped_count.TakeLines(listing.data(), at, end);
      ASSERT_EQ(at, end) << c.what;
      looped_count.ShowNoted();
      looped_shown.Flush();
    }
    ExpectSameScreen(looped, expected, std::string(c.what) + ", through the loop");
  }
}

}  // namespace
}  // namespace kelvo::run

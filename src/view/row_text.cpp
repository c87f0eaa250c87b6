/*
 * Turns a laid-out row into one line of output, either with colour sequences or as bare
 * characters. Both forms pass each cell's byte through `AppendGlyph`, which picks UTF-8 or ASCII
 * to suit the output.
 */
#include "view/row_text.h"

#include "console/cp437.h"
#include "console/sgr.h"

namespace kelvo::view {
namespace {

void AppendGlyph(std::uint8_t byte, console::Glyphs glyphs, std::string& out) {
  if (glyphs == console::Glyphs::kUtf8) {
    out += console::Cp437ToUtf8(byte);
  } else {
    out += console::Cp437ToAscii(byte);
  }
}

}  // namespace

std::string AnsiRow(const Row& row, console::Glyphs glyphs) {
  std::string out;
  // Only a first guess at the size; colour sequences and longer glyphs may make the string grow.
  out.reserve(4 * row.size());
  console::Pen pen;
  for (const console::Cell& cell : row) {
    // `pen` holds what the terminal was last told. It starts afresh with each row, which fits the
    // reset that ends the row before.
    const console::Pen next = console::PenOf(cell);
    console::AppendPenChange(pen, next, out);
    pen = next;
    AppendGlyph(cell.byte, glyphs, out);
  }
  out += "\x1b[0m\n";
  return out;
}

std::string PlainRow(const Row& row, console::Glyphs glyphs) {
  std::string out;
  // Only blanks at the end are cut, so those between characters keep their columns; a row of
  // nothing but blanks becomes a bare line feed.
  std::size_t width = row.size();
  // The bytes the PC shows as a blank.
  auto blank = [](std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; };
  while (width > 0 && blank(row[width - 1].byte)) --width;
  for (std::size_t column = 0; column < width; ++column) {
    AppendGlyph(row[column].byte, glyphs, out);
  }
  out += '\n';
  return out;
}

}  // namespace kelvo::view

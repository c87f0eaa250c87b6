/*
 * Bytes outside an escape sequence become text steps, while a sequence gathers byte by byte in
 * sequence_ until its final byte lets Finish translate it. Colour sequences go on to
 * SelectGraphics, which changes pen_ and emits it whole. Both members outlast a call to Feed, so
 * one reader has to see a stream's pieces in order.
 */
#include "platform/terminal_sequences.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kelvo::platform {
namespace {

constexpr char kEsc = '\x1b';
// ANSI colour numbers and PC colour numbers, each the other's translation.
constexpr std::array<int, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The numbers of a sequence's parameters ("25;1" gives 25 and 1; an empty one is 0).
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  // The "<=" gives even an empty text one number, so callers may read numbers[0] unchecked; "5;"
  // gives 5 and 0.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    int number = 0;
    std::from_chars(text.data() + start, text.data() + end, number);
    numbers.push_back(number);
    start = end + 1;
  }
  return numbers;
}

void AppendText(std::string_view text, std::vector<ConsoleStep>* steps) {
  if (text.empty()) return;
  // Joins text to a text step already at the end, even one left in `steps` by an earlier Feed.
  if (!steps->empty() && steps->back().kind == ConsoleStep::Kind::kText) {
    steps->back().text.append(text);
    return;
  }
  ConsoleStep step;
  step.text = std::string(text);
  steps->push_back(std::move(step));
}

}  // namespace

void TerminalSequenceReader::Feed(std::string_view bytes, std::vector<ConsoleStep>* steps) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (sequence_.empty()) {
      const std::size_t esc = std::min(bytes.find(kEsc, at), bytes.size());
      AppendText(bytes.substr(at, esc - at), steps);
      at = esc;
      if (at == bytes.size()) break;
    }
    sequence_ += bytes[at++];
    const char last = sequence_.back();
    if (sequence_.size() == 2 && last != '[') {
      sequence_.clear();  // not a control sequence: dropped
    } else if (sequence_.size() > 2 && last >= 0x40 && last <= 0x7E) {
      // The size test above keeps the "[" of the opening, itself between 0x40 and 0x7E, from
      // counting as the final byte.
      Finish(steps);
      sequence_.clear();
    } else if (sequence_.size() > 64) {
      sequence_.clear();  // no sequence of ours is this long
    }
  }
}

void TerminalSequenceReader::Finish(std::vector<ConsoleStep>* steps) {
  const char final = sequence_.back();
  // Drops ESC, "[" and the final byte: the 7 bytes of ESC "[25;1H" leave "25;1". Feed calls this
  // with 3 bytes or more, so the length can't wrap.
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  if (final == 'm') return SelectGraphics(steps);
  if (final == 'H' || final == 'f') {
    const std::vector<int> numbers = Parameters(body);
    ConsoleStep step = ConsoleStep::Of(ConsoleStep::Kind::kMoveTo);
    // A missing or zero parameter means 1, so a bare ESC "[H" moves to row 1, column 1.
    step.row = std::max(1, numbers[0]);
    step.column = std::max(1, numbers.size() > 1 ? numbers[1] : 1);
    steps->push_back(step);
  } else if (final == 'J' && body == "2") {
    steps->push_back(ConsoleStep::Of(ConsoleStep::Kind::kClear));
  } else if (body == "?25" && (final == 'h' || final == 'l')) {
    const bool shown = final == 'h';
    steps->push_back(
        ConsoleStep::Of(shown ? ConsoleStep::Kind::kShowCursor : ConsoleStep::Kind::kHideCursor));
  }
  // Automatic margins (?7) need nothing: a console drawn through calls never scrolls.
}

void TerminalSequenceReader::SelectGraphics(std::vector<ConsoleStep>* steps) {
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  for (int code : Parameters(body)) {
    if (code == 0) {
      pen_.foreground = 7;
      pen_.background = 0;
      pen_.blink = false;
    } else if (code == 5 || code == 25) {
      pen_.blink = code == 5;
    } else if (code >= 30 && code <= 37) {
      pen_.foreground = kPcOfAnsi[code - 30];
    } else if (code >= 90 && code <= 97) {
      // Bright colours are the plain ones plus 8: 91 gives 4 + 8 = 12.
      pen_.foreground = kPcOfAnsi[code - 90] + 8;
    } else if (code >= 40 && code <= 47) {
      pen_.background = kPcOfAnsi[code - 40];
    } else if (code == 39) {
      pen_.foreground = 7;
    } else if (code == 49) {
      pen_.background = 0;
    }
  }
  // One step carries the net result of all the codes, including colours kept from earlier
  // sequences.
  steps->push_back(pen_);
}

}  // namespace kelvo::platform

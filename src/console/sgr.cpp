/*
 * Splits a cell's colours into a pen and joins the codes for the differences between two pens into
 * one SGR sequence.
 */
#include "console/sgr.h"

#include <array>

namespace kelvo::console {
namespace {

// The ANSI colour numbers of the PC colours 0 to 7 (PC brown shows as ANSI yellow).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 3 selects the bright range: PC 12 gives 90 + kAnsiOfPc[4] = 91.
int ForegroundCode(int pc) { return (pc & 8 ? 90 : 30) + kAnsiOfPc[pc & 7]; }
int BackgroundCode(int pc) { return 40 + kAnsiOfPc[pc & 7]; }

}  // namespace

Pen PenOf(const Cell& cell) {
  return {true, cell.foreground & 15, cell.background & 7, (cell.foreground & 16) != 0};
}

void AppendPenChange(const Pen& from, const Pen& to, std::string& out) {
  std::string params;
  auto add = [&params](int code) {
    if (!params.empty()) params += ';';
    params += std::to_string(code);
  };
  if (!from.known) add(0);
  // After the reset blinking is already off, so 25 is sent only from a known pen; unknown to 7 on
  // 0 gives "0;37;40".
  if (!from.known ? to.blink : from.blink != to.blink) add(to.blink ? 5 : 25);
  if (!from.known || from.foreground != to.foreground) add(ForegroundCode(to.foreground));
  if (!from.known || from.background != to.background) add(BackgroundCode(to.background));
  if (params.empty()) return;
  out += "\x1b[";
  out += params;
  out += 'm';
}

}  // namespace kelvo::console

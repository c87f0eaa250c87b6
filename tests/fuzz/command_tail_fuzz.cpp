// Command tails of any bytes: the normalised tail keeps its promises, and the parts it is
// split into come from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "run/command_line.h"

using kelvo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // NUL bytes part the input into arguments, as a shell hands them over.
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\0'); start <= bytes.size(); end = bytes.find('\0', start)) {
    if (end == std::string_view::npos) end = bytes.size();
    arguments.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  const std::string tail = run::NormaliseTail(run::CommandTail(arguments));
  Check(tail.empty() || tail[0] != ' ', "no leading blank");
  for (char c : tail) {
    Check(!(c >= 'a' && c <= 'z'), "upper-cased");
    Check(c != '\0' && c != '\r', "cut at NUL and CR");
  }
  if (tail.empty()) return 0;
  const run::CommandLine line = run::ParseCommandTail(tail);
  Check(tail.compare(0, line.config_name.size(), line.config_name) == 0,
        "the name begins the tail");
  // A tail that begins with "/" is not cut.
  Check(tail[0] == '/' ? line.config_name == tail : line.config_name.find('/') == std::string::npos,
        "the name stops at the first / after its first character");
  Check(line.conference_code.size() <= 3, "the conference code has at most 3 characters");
  return 0;
}

/*
 * Turns the program's arguments into a configuration name, a short code and option flags, in three
 * steps: join, normalise, parse. Parsing looks for capital letters only, so it relies on the
 * upper-casing done before it.
 */
#include "run/command_line.h"

#include "text/upper_case.h"

namespace kelvo::run {

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  return tail;
}

std::string NormaliseTail(std::string_view tail) {
  // The length of 2 keeps the NUL in the search set, where a plain literal would end at it.
  const std::size_t stop = tail.find_first_of(std::string_view("\0\r", 2));
  if (stop != std::string_view::npos) tail = tail.substr(0, stop);
  const std::size_t first = tail.find_first_not_of(' ');
  return text::UpperCase(first == std::string_view::npos ? std::string_view() : tail.substr(first));
}

CommandLine ParseCommandTail(std::string_view tail) {
  CommandLine line;
  line.options.menu_only = tail.find("/M") != std::string_view::npos;
  line.options.backup_listings = tail.find("/B") != std::string_view::npos;
  line.options.skip_menu_swap = tail.find("/T") != std::string_view::npos;
  const std::size_t slash = tail.find('/');
  // A slash at position 0 leaves the whole tail as the name.
  line.config_name =
      std::string(slash != std::string_view::npos && slash > 0 ? tail.substr(0, slash) : tail);
  const std::string_view name = line.config_name;
  // "MAIN.CFG" gives "AIN.CFG" and so the code "AIN".
  const std::string_view last_seven = name.size() > 7 ? name.substr(name.size() - 7) : name;
  line.conference_code = std::string(last_seven.substr(0, 3));
  return line;
}

}  // namespace kelvo::run

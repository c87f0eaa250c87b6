#include "run/program_options.h"

#include "build_info.h"

namespace kelvo::run {
namespace {

bool IsLongOption(const std::string& argument) {
  return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

bool AsksForHelp(const std::vector<std::string>& tail) {
  return tail.size() == 1 && (tail[0] == "/?" || tail[0] == "-h" || tail[0] == "-?");
}

}  // namespace

ProgramOptions ReadProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  std::size_t next = 0;
  for (; next < arguments.size(); ++next) {
    const std::string& argument = arguments[next];
    if (argument == "--") {
      ++next;
      break;
    }
    if (!IsLongOption(argument)) break;
    if (argument == "--exit-status") {
      options.exit_status = true;
    } else if (argument == "--sizes-from-disk") {
      options.choices.sizes_from_disk = true;
    } else if (argument == "--utf8") {
      options.choices.utf8 = true;
    } else if (options.action != ProgramAction::kRun) {
      // The first of --help, --version or an unknown word decides.
    } else if (argument == "--help") {
      options.action = ProgramAction::kHelp;
    } else if (argument == "--version") {
      options.action = ProgramAction::kVersion;
    } else {
      options.action = ProgramAction::kUsageError;
      options.unknown = argument;
    }
  }
  options.dos_tail.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
  if (options.action == ProgramAction::kRun && AsksForHelp(options.dos_tail)) {
    options.action = ProgramAction::kHelp;
  }
  return options;
}

std::string UsageText() {
  return "Usage: kelvo [--exit-status] [--sizes-from-disk] [--utf8] CONFIG.CFG[/M][/B][/T]\n"
         "       kelvo --help | --version\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Counts the file listings of a bulletin board's directories, writes the board's\n"
         "menu and a header file per directory, and swaps the new menu in at the end.\n"
         "Run it in the folder that the names in CONFIG.CFG are relative to.\n"
         "\n"
         "The DOS tail (the rest of the command line, taken as one text in capitals):\n"
         "  /M   menu only: count and list every directory, write no header file\n"
         "  /B   first copy each listing (of a directory numbered above 0) to its .BAK\n"
         "  /T   test run: the new menu stays as the menu's name + .NEW\n"
         "Write the options straight after the name, as in CONF001.CFG/B. A blank before\n"
         "them stays part of the name, whose last seven characters give the header files\n"
         "their conference code: CONF001.CFG/B writes KLV001.*, CONF001.CFG /B KLV01..*\n"
         "\n"
         "Options, before the tail:\n"
         "  --exit-status      exit with the run's outcome (below) instead of always 0\n"
         "  --sizes-from-disk  a file line with no number for its size counts the size of\n"
         "                     the file it names (columns 1-12) in the listing's folder;\n"
         "                     for listings of names and descriptions only\n"
         "  --utf8             the configuration's and colour file's texts are UTF-8,\n"
         "                     written as code page 437 (\"?\" where it has no character)\n"
         "  --help             show this help (so does a tail of exactly /?, -h or -?)\n"
         "  --version          show the version and the build\n"
         "\n"
         "Files read:\n"
         "  CONFIG.CFG; the colour file (its first seven characters + .COL, else\n"
         "  KELVO.COL); the listings it names, which are only read\n"
         "Files written:\n"
         "  the menu + .NEW, renamed to the menu at the end (not with /T); a header file\n"
         "  KLV + conference code + . + number in the header folder for every directory\n"
         "  numbered other than 0 (not with /M); listing + .BAK (with /B)\n"
         "\n"
         "Exit status, with --exit-status (without it always 0):\n"
         "  0  the run finished with nothing reported on the error line\n"
         "  1  it finished, with failures reported on the error line\n"
         "  2  it ended without replacing the menu (a fatal error, a configuration\n"
         "     missing or malformed, an early finish, no tail)\n"
         "  3  it was stopped by Esc or a signal\n"
         "An unknown --option prints the usage to standard error and exits 2.\n"
         "\n"
         "When standard output is not a terminal of at least 80 x 25, Kelvo writes a log\n"
         "instead of its status screen. See kelvo(1).\n";
}

std::string VersionText() {
  return "Kelvo " KELVO_VERSION_SHORT
         "\n"
         "build: " KELVO_BUILD_TEXT "\n";
}

}  // namespace kelvo::run

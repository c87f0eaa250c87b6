/*
 * Splits the command line into options and the DOS tail, and supplies the help, usage and version
 * texts. The reading makes two passes over one shared index: the first takes options until an
 * argument is not one, the second gathers the rest as the tail while still picking out two flags.
 * Nothing is printed and no folder is changed here; the result only records what was asked for,
 * and its action says which of the other fields matter.
 */
#include "run/program_options.h"

#include <string_view>

#include "build_info.h"

namespace kelvo::run {
namespace {

// More than two characters are required, so a bare "--" is not an option word.
bool IsLongOption(const std::string& argument) {
  return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

constexpr std::string_view kDirectoryEquals = "--directory=";

// Takes one of the options that only switch something on; false for any other argument.
bool TakesFlag(const std::string& argument, ProgramOptions& options) {
  // Words are compared whole and with their case, so "--Quiet" is not taken. Repeating a flag
  // changes nothing.
  if (argument == "--exit-status") {
    options.exit_status = true;
  } else if (argument == "--quiet" || argument == "-q") {
    options.quiet = true;
  } else if (argument == "--sizes-from-disk") {
    options.choices.sizes_from_disk = true;
  } else if (argument == "--utf8") {
    options.choices.utf8 = true;
  } else {
    return false;
  }
  return true;
}

// The tail must be that one argument alone; "CONF001.CFG /?" stays an ordinary tail.
bool AsksForHelp(const std::vector<std::string>& tail) {
  return tail.size() == 1 && (tail[0] == "/?" || tail[0] == "-h" || tail[0] == "-?");
}

}  // namespace

ProgramOptions ReadProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  // Records a usage error only over kRun or kCheck, so a decision made earlier stands: "--help -C"
  // still shows the help, while "--check -C" becomes a usage error.
  const auto fail = [&](std::string problem) {
    if (options.action != ProgramAction::kRun && options.action != ProgramAction::kCheck) return;
    options.action = ProgramAction::kUsageError;
    options.problem = std::move(problem);
  };
  // Declared outside the loop because the second loop goes on from where the first one stops.
  std::size_t next = 0;
  bool options_ended = false;
  for (; next < arguments.size(); ++next) {
    const std::string& argument = arguments[next];
    if (argument == "--") {
      // The break skips the loop's own increment, so this step keeps "--" out of the tail. With
      // options_ended set, "-- --quiet" puts "--quiet" into the tail instead of switching it on.
      ++next;
      options_ended = true;
      break;
    }
    if (TakesFlag(argument, options)) continue;
    if (argument == "-C" || argument == "--directory") {
      // Guards the read of the following argument, which is taken as the folder whatever it looks
      // like: "-C --quiet" names a folder "--quiet". A later -C replaces an earlier one.
      if (next + 1 == arguments.size()) {
        fail(argument + " needs a folder");
      } else {
        options.directory = arguments[++next];
      }
      continue;
    }
    // Must come before the long option test, which would call this an unknown option. An argument
    // shorter than the prefix simply compares unequal. "--directory=MENUS" leaves "MENUS".
    if (argument.compare(0, kDirectoryEquals.size(), kDirectoryEquals) == 0) {
      options.directory = argument.substr(kDirectoryEquals.size());
      if (options.directory.empty()) fail("--directory= needs a folder");
      continue;
    }
    // The index stays on this argument, which becomes the first of the tail. A word with a single
    // dash that was not matched above, such as "-h", ends the options here too.
    if (!IsLongOption(argument)) break;
    // Once the action is settled these words no longer change it, but the loop runs on, so flags
    // and folders behind them are still read.
    if (options.action != ProgramAction::kRun) {
      // The first of --help, --version or an unknown word decides.
    } else if (argument == "--help") {
      options.action = ProgramAction::kHelp;
    } else if (argument == "--version") {
      options.action = ProgramAction::kVersion;
    } else if (argument == "--check") {
      options.action = ProgramAction::kCheck;
    } else {
      // Set directly, not through fail, because this branch is reached only with kRun and also has
      // to record the unknown word.
      options.action = ProgramAction::kUsageError;
      options.unknown = argument;
      options.problem = "unknown option " + argument;
    }
  }
  for (; next < arguments.size(); ++next) {
    // Written after the tail, these are still taken as options: no name is spelt so.
    if (!options_ended && (arguments[next] == "--exit-status" || arguments[next] == "--quiet") &&
        TakesFlag(arguments[next], options)) {
      continue;
    }
    // CONF001.CFG, --quiet and /B leave a tail of CONF001.CFG and /B, with quiet set. "-q" is not
    // picked out here and stays in the tail.
    options.dos_tail.push_back(arguments[next]);
  }
  // Tested after the flags are taken out, so "-h --quiet" still asks for help, and so does "--
  // -h". With --check the action is not kRun, and "-h" is left as the tail.
  if (options.action == ProgramAction::kRun && AsksForHelp(options.dos_tail)) {
    options.action = ProgramAction::kHelp;
  }
  return options;
}

// HelpText begins with this text, so a change here shows in both.
std::string UsageText() {
  return "Usage: kelvo [-C DIR] [--exit-status] [--quiet] [--sizes-from-disk] [--utf8]\n"
         "             CONFIG.CFG[/M][/B][/T]\n"
         "       kelvo [-C DIR] [--sizes-from-disk] [--utf8] --check CONFIG.CFG[/M][/B]\n"
         "       kelvo --help | --version\n";
}

// Written by hand, apart from ReadProgramOptions: an option added, renamed or dropped there has to
// be changed here as well.
std::string HelpText() {
  return UsageText() +
         "\n"
         "Counts the file listings of a bulletin board's directories, writes the board's\n"
         "menu and a header file per directory, and swaps the new menu in at the end.\n"
         "Run it in the folder that the names in CONFIG.CFG are relative to (or give that\n"
         "folder with -C); a name that begins with / is not opened.\n"
         "\n"
         "The DOS tail (the rest of the command line, taken as one text in capitals):\n"
         "  /M   menu only: count and list every directory, write no header file\n"
         "  /B   first copy each listing (of a directory numbered above 0) to its .BAK\n"
         "  /T   test run: the new menu stays as the menu's name + .NEW; the header\n"
         "       files are still written (add /M to write none)\n"
         "Write the options straight after the name, as in CONF001.CFG/B. A blank before\n"
         "them stays part of the name, whose last seven characters give the header files\n"
         "their conference code: CONF001.CFG/B writes KLV001.*, CONF001.CFG /B KLV01..*\n"
         "\n"
         "Options, before the tail (--exit-status and --quiet also after it):\n"
         "  -C DIR, --directory=DIR  change to the folder DIR before anything else\n"
         "  --check            a dry run that writes nothing: reads the configuration and\n"
         "                     the colour file, opens every listing read-only, looks at\n"
         "                     the folders written to, and prints one line per finding\n"
         "                     (CONF001.CFG:7: error: ... | the line); exits 0 with no\n"
         "                     finding, 1 with warnings only, 2 when a run would end early\n"
         "  --exit-status      exit with the run's outcome (below) instead of always 0\n"
         "  -q, --quiet        print nothing when the run finishes with nothing to report\n"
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
         "  0  the run finished with nothing to report\n"
         "  1  it finished, with failures reported on the error line, a listing missing\n"
         "     or unreadable, or a log that could not be written\n"
         "  2  it ended without replacing the menu (a fatal error, a configuration\n"
         "     missing or malformed, an early finish, no tail)\n"
         "  3  it was stopped by Esc or a signal\n"
         "An unknown --option prints the usage to standard error and exits 2.\n"
         "\n"
         "When standard output is not a terminal of at least 80 x 25 (or with --quiet),\n"
         "Kelvo writes a log instead of its status screen, to standard output; its reports\n"
         "and an outcome that is not clean go to standard error too (once, where both\n"
         "go to one file).\n"
         "See " KELVO_MANUAL ".\n";
}

std::string VersionText() {
  // The KELVO_ names must be macros for string literals, since the text is joined by placing
  // literals side by side.
  return "Kelvo " KELVO_VERSION_SHORT
         "\n"
         "build: " KELVO_BUILD_TEXT "\n";
}

}  // namespace kelvo::run

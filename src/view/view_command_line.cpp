/*
 * Holds the usage and help texts and turns the arguments into a `ViewRequest`. One pass sorts them
 * into files, switches and options with a name, and stops at the first one it cannot use; checks
 * on the request as a whole come after it. Errors are only stored in `request.error`, and printing
 * them is left to the caller.
 */
#include "view/view_command_line.h"

#include "build_info.h"

namespace kelvo::view {

const char* const kViewUsage =
    "usage: kelvo-view [--plain] [-o OUT.png | -o DIR] [--exit-status] FILE...\n"
    "       kelvo-view [--plain] [-o DIR] [--exit-status] --board CONFIG\n"
    "       kelvo-view --help | --version\n"
    "Shows menu and header files as a caller's terminal shows them, or renders them as PNG\n"
    "files (-o: the PNG's name for one file, a folder for several).\n";

// Printed straight after kViewUsage, hence the empty line it starts with. KELVO_VIEW_MANUAL has to
// be a string literal, as it is joined to its neighbours when compiled.
const char* const kViewHelp =
    "\n"
    "Options:\n"
    "  --board CONFIG  show the menu and every header file that kelvo writes for the\n"
    "                  configuration CONFIG, in the menu's order\n"
    "  --plain         the characters of each row, without colours or trailing blanks\n"
    "  -o OUT.png      draw the one file as a PNG image instead (needs libansilove)\n"
    "  -o DIR          draw each file as DIR/name.png (DIR must exist)\n"
    "  --exit-status   exit 1 when a file could not be read, drawn or written\n"
    "  -h, --help      show this help\n"
    "  --version       show the version and the build\n"
    "  --              end the options\n"
    "\n"
    "Names may be written in DOS form, as in the configuration. Exit status: 0 (also when\n"
    "a file could not be shown, unless --exit-status is given), 2 for arguments it cannot\n"
    "use. See " KELVO_VIEW_MANUAL ".\n";

ViewRequest ParseViewArguments(const std::vector<std::string>& arguments) {
  ViewRequest request;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as file names, and so does everything after "--",
    // which lets a file be called "-x".
    const bool option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      request.files.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      request.help = true;
    } else if (argument == "--version") {
      request.version = true;
    } else if (argument == "--plain") {
      request.plain = true;
    } else if (argument == "--exit-status") {
      request.exit_status = true;
    } else if (argument == "-o" || argument == "--board") {
      // The next argument is taken as the name whatever it looks like: "-o --plain" writes to
      // "--plain" and does not turn plain output on. When an option is repeated, its last name
      // holds.
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        request.error = argument + " needs a name after it";
        return request;
      }
      (argument == "-o" ? request.png_out : request.board) = arguments[++i];
    } else {
      request.error = "unknown option " + argument;
      return request;
    }
  }
  // Help and version need no files, so "--help" alone must not be reported as lacking one.
  if (request.help || request.version) return request;
  // An empty `board` stands for no --board at all, which works because an empty name was refused
  // above.
  if (!request.board.empty() && !request.files.empty()) {
    request.error = "--board takes no further files";
  } else if (request.board.empty() && request.files.empty()) {
    request.error = "no file to show";
  }
  return request;
}

}  // namespace kelvo::view

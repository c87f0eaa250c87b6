/*
 * Runs kelvo-view from its arguments to its exit status. The files come from the command line or
 * from a board's configuration, and `ShowAll` takes each one of two ways: laid out into rows that
 * `ConsoleRows` gathers and writes, or resolved, rendered and written as a PNG. A file that fails
 * is reported and noted in `failed_`, and the others are still handled. That flag reaches the exit
 * status only under --exit-status.
 */
#include "view/viewer.h"

#include <optional>

#include "build_info.h"
#include "platform/console_output.h"
#include "platform/file_system.h"
#include "run/command_line.h"
#include "view/board_files.h"
#include "view/file_steps.h"
#include "view/png_renderer.h"
#include "view/resolved_text.h"
#include "view/row_text.h"
#include "view/text_grid.h"
#include "view/view_command_line.h"

namespace kelvo::view {
namespace {

// Bytes of rows to gather before a write.
constexpr std::size_t kFlushSize = 64 * 1024;

// A name as it may be printed: bytes outside printable ASCII become "?".
std::string Printable(std::string_view name) {
  std::string shown(name);
  for (char& ch : shown) {
    // Where `char` is signed, bytes from 0x80 up are negative and the first test catches them;
    // where it is unsigned, the second one does.
    if (ch < 0x20 || ch > 0x7E) ch = '?';
  }
  return shown;
}

bool EndsWithSeparator(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// The last component of a name written in host or DOS form.
std::string_view BaseName(std::string_view name) {
  // The colon covers a DOS name with a drive but no folder: "C:MENU" gives "MENU". A name that
  // ends in a separator gives an empty one.
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Rows on their way to the output, written in large pieces.
class ConsoleRows : public RowSink {
 public:
  ConsoleRows(platform::ConsoleOutput& output, bool plain)
      : output_(output),
        plain_(plain),
        glyphs_(output.IsUtf8() ? console::Glyphs::kUtf8 : console::Glyphs::kAscii) {}
  // Sends out what is still waiting when the rows go out of scope.
  ~ConsoleRows() override { Flush(); }

  void TakeRow(const Row& row) override {
    pending_ += plain_ ? PlainRow(row, glyphs_) : AnsiRow(row, glyphs_);
    if (pending_.size() >= kFlushSize) Flush();
  }
  // Goes through the same buffer as the rows, so a heading keeps its place before them.
  void Line(std::string_view text) {
    pending_ += text;
    pending_ += '\n';
  }
  void Flush() {
    output_.Write(pending_);
    pending_.clear();
  }

 private:
  platform::ConsoleOutput& output_;
  bool plain_;
  console::Glyphs glyphs_;
  std::string pending_;
};

class Viewer {
 public:
  // Keeps references only, so the request and the services must outlive the viewer.
  Viewer(const ViewRequest& request, ViewServices& services)
      : request_(request), services_(services) {}

  void ShowAll(const std::vector<std::string>& names) {
    // Headings appear only when there is more than one file; a board with nothing but its menu is
    // shown without one.
    const bool several = names.size() > 1;
    if (!request_.png_out.empty()) {
      // A board's files go to a folder however many there are.
      const bool to_folder = several || !request_.board.empty();
      for (const std::string& name : names) WritePng(name, PngName(name, to_folder));
      return;
    }
    WarnOfANarrowTerminal();
    ConsoleRows rows(services_.output, request_.plain);
    for (const std::string& name : names) {
      std::string text;
      // Reading comes before the heading, so a file that cannot be read leaves only its message.
      if (!Read(name, &text)) continue;
      if (several) rows.Line("==> " + Printable(name) + " <==");
      LayDisplayText(text, rows);
      // Writes this file's rows before the next file is read, so that an error message about that
      // one is not sent ahead of them.
      rows.Flush();
    }
  }

  /// The display files of the board named by --board, as kelvo takes its command tail
  /// (so "CONF001.CFG/M" names the menu alone); nothing, reported, when there are none.
  std::optional<std::vector<std::string>> BoardFiles() {
    const std::string tail = run::NormaliseTail(request_.board);
    if (tail.empty()) {
      Report("--board needs a name after it");
      failed_ = true;
      return std::nullopt;
    }
    const run::CommandLine command = run::ParseCommandTail(tail);
    std::vector<std::string> lines;
    // `ReportFileError` sets `failed_` itself; the other failures in this method have to set it by
    // hand.
    if (platform::ErrorNumber error = ReadLines(services_.files, command.config_name, &lines)) {
      ReportFileError(command.config_name, error);
      return std::nullopt;
    }
    // `menu_only` comes from the command tail, so the header files are left out just when the tail
    // asks for that.
    auto files = BoardDisplayFiles(lines, command.conference_code, command.options.menu_only);
    if (!files) {
      Report(Printable(command.config_name) + ": its second line names no header folder");
      failed_ = true;
    }
    return files;
  }

  void Report(const std::string& message) {
    services_.messages.Write("kelvo-view: " + message + "\n");
  }
  /// True when a file could not be shown.
  bool failed() const { return failed_; }

 private:
  // A caller's screen is 80 columns wide: on a narrower terminal every row wraps.
  void WarnOfANarrowTerminal() {
    // The width matters only where a terminal shows the rows. When its size cannot be told,
    // nothing is said; the warning does not count as a failure.
    if (!services_.output.IsSmartTerminal()) return;
    const std::optional<platform::TerminalSize> size = services_.output.Size();
    if (size && size->columns < console::kColumns) {
      Report("the terminal is " + std::to_string(size->columns) +
             " columns wide; a caller's screen has 80");
    }
  }

  bool Read(const std::string& name, std::string* text) {
    if (platform::ErrorNumber error = ReadWholeFile(services_.files, name, text)) {
      ReportFileError(name, error);
      return false;
    }
    return true;
  }

  // One file with -o "a.png" is written as "a.png". With -o "out" and several files, "C:\GEN\MENU"
  // becomes "out/MENU.png". A separator at the end of -o makes it a folder even for a single file.
  std::string PngName(const std::string& name, bool to_folder) const {
    const std::string& out = request_.png_out;
    if (!to_folder && !EndsWithSeparator(out)) return out;
    const std::string folder = EndsWithSeparator(out) ? out : out + "/";
    return folder + std::string(BaseName(name)) + ".png";
  }

  void WritePng(const std::string& name, const std::string& png_name) {
    std::string text;
    if (!Read(name, &text)) return;
    std::string png;
    // The renderer takes only explicit colours, so saves and restores have to be resolved first.
    // An empty string means success.
    if (const std::string failure = RenderPng(ResolveColourCodes(text), &png); !failure.empty()) {
      Report(Printable(name) + ": " + failure);
      failed_ = true;
      return;
    }
    // The error is reported under the PNG's name, as the display file itself was read without
    // trouble.
    if (platform::ErrorNumber error = WriteWholeFile(services_.files, png_name, png)) {
      ReportFileError(png_name, error);
      return;
    }
    // The name goes to the output, not to the messages, and only once the file is written and
    // closed.
    services_.output.Write(Printable(png_name) + "\n");
  }

  // The number follows the words, which tells apart errors that may share a meaning.
  void ReportFileError(const std::string& name, platform::ErrorNumber error) {
    failed_ = true;
    Report(Printable(name) + ": " + std::string(ErrorMeaning(error)) + " (error " +
           std::to_string(error) + ")");
  }

  const ViewRequest& request_;
  ViewServices& services_;
  bool failed_ = false;
};

}  // namespace

int RunKelvoView(const std::vector<std::string>& arguments, ViewServices& services) {
  const ViewRequest request = ParseViewArguments(arguments);
  Viewer viewer(request, services);
  // Help and version are tested before the error, so "--help" followed by an unknown option still
  // prints the help.
  if (request.help) {
    services.output.Write(std::string(kViewUsage) + kViewHelp);
    return 0;
  }
  if (request.version) {
    services.output.Write("kelvo-view " KELVO_VERSION_SHORT "\nbuild: " KELVO_BUILD_TEXT "\n");
    return 0;
  }
  if (!request.error.empty()) {
    viewer.Report(request.error);
    services.messages.Write(kViewUsage);
    return kViewBadArguments;
  }
  if (!request.png_out.empty() && !CanRenderPng()) {
    // Passing a null pointer works only because a build without PNG support ignores both arguments
    // and returns its reason; a renderer that can draw would write through it. Stopping here gives
    // one message instead of one for each file.
    viewer.Report(RenderPng("", nullptr));
    return request.exit_status ? kViewFileFailed : 0;
  }
  if (request.board.empty()) {
    // The parser lets --board and file names through only one at a time, so no file is dropped by
    // this choice.
    viewer.ShowAll(request.files);
  } else if (const auto files = viewer.BoardFiles()) {
    viewer.ShowAll(*files);
  }
  // Without --exit-status the result is 0 even after failures, which were reported as they
  // happened.
  return request.exit_status && viewer.failed() ? kViewFileFailed : 0;
}

}  // namespace kelvo::view

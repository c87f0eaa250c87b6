#include "console/make_display.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/plain_printer.h"
#include "console/screen.h"
#include "console/terminal_display.h"
#include "platform/console_output.h"
#include "platform/pause.h"

namespace kelvo::console {
namespace {

// The log: the lines the run logs and the messages it shows, reports included, nothing to
// draw; the reports also on standard error where it is given and is not the log's file.
// Quiet, only the reports are printed, on standard error. Standard output is written out
// before each report, so that both keep their order when they reach the same place.
class PlainDisplay : public Display {
 public:
  PlainDisplay(platform::ConsoleOutput& output, const DisplayChoice& choice)
      : output_(output), printer_(output), quiet_(choice.quiet) {
    if (choice.errors && (choice.quiet || !choice.errors_share_output)) {
      error_printer_.emplace(*choice.errors);
    }
  }
  // The log's lines are gathered; none waits long for the next.
  void Refresh(const Screen&) override { output_.FlushIfDue(); }
  void Finish(const Screen&) override {}
  void Log(std::string_view line) override {
    if (!quiet_) printer_.Print(line);
  }
  void LogHostLine(std::string_view line) override {
    if (!quiet_) printer_.PrintHost(line);
  }
  void Report(std::string_view line) override {
    Log(line);
    if (!error_printer_) return;
    output_.Flush();
    error_printer_->Print(line);
  }
  void Message(MessageKind kind, std::string_view text, std::string_view detail) override {
    if (!quiet_) printer_.PrintMessage(text, detail);
    if (kind != MessageKind::kErrorReport || !error_printer_) return;
    output_.Flush();
    error_printer_->PrintMessage(text, detail);
  }

 private:
  platform::ConsoleOutput& output_;
  PlainPrinter printer_;
  bool quiet_;
  std::optional<PlainPrinter> error_printer_;
};

// The status screen on a terminal. The reports are printed to standard error after the
// final screen, where they do not garble it, when standard error is not the terminal too
// (where the screen has shown them); advice is printed there in any case.
class ReportingTerminal : public Display {
 public:
  ReportingTerminal(std::unique_ptr<TerminalDisplay> terminal, platform::ConsoleOutput* errors)
      : terminal_(std::move(terminal)),
        errors_(errors),
        reports_wanted_(errors && !errors->IsSmartTerminal()) {}
  ~ReportingTerminal() override { PrintReports(); }
  void Refresh(const Screen& screen) override { terminal_->Refresh(screen); }
  void Finish(const Screen& screen) override {
    terminal_->Finish(screen);
    PrintReports();
  }
  void Report(std::string_view line) override {
    if (reports_wanted_) reports_.emplace_back(line);
  }
  void Advise(std::string_view line) override { reports_.emplace_back(line); }
  TerminalDisplay& terminal() { return *terminal_; }

 private:
  void PrintReports() {
    if (!errors_) return;
    PlainPrinter printer(*errors_);
    for (const std::string& line : reports_) printer.Print(line);
    reports_.clear();
  }

  std::unique_ptr<TerminalDisplay> terminal_;
  platform::ConsoleOutput* errors_;
  bool reports_wanted_;
  std::vector<std::string> reports_;
};

// The platform's pause, after drawing the screen when there is a terminal to draw on (the
// run draws only every so many steps, and a wait takes none; the whole screen after a stop
// and continue, as a wait retried takes no step either) and writing out the log gathered so
// far.
class DrawingPause : public platform::Pause {
 public:
  DrawingPause(platform::Pause& pause, TerminalDisplay* display, const Screen& screen,
               platform::ConsoleOutput& output, platform::Keyboard* keyboard)
      : pause_(pause), display_(display), screen_(screen), output_(output), keyboard_(keyboard) {}
  void Wait(int seconds) override {
    if (display_ && keyboard_ && keyboard_->TakeContinued()) {
      display_->Redraw(screen_);
    } else if (display_) {
      display_->Draw(screen_);
    }
    output_.Flush();
    pause_.Wait(seconds);
  }

 private:
  platform::Pause& pause_;
  TerminalDisplay* display_;
  const Screen& screen_;
  platform::ConsoleOutput& output_;
  platform::Keyboard* keyboard_;
};

// A terminal that shows fewer cells than the screen has would garble it.
bool TooSmall(const platform::ConsoleOutput& output, std::string* why) {
  const std::optional<platform::TerminalSize> size = output.Size();
  if (!size || (size->columns >= kColumns && size->rows >= kRows)) return false;
  *why = "kelvo: the terminal is " + std::to_string(size->columns) + " x " +
         std::to_string(size->rows) + ", smaller than the " + std::to_string(kColumns) + " x " +
         std::to_string(kRows) + " of the status screen: the log follows instead\n";
  return true;
}

}  // namespace

DisplaySetup MakeDisplay(platform::ConsoleOutput& output, const platform::Clock& clock,
                         platform::Pause& pause, Screen& screen, platform::Keyboard* keyboard,
                         const DisplayChoice& choice) {
  DisplaySetup setup;
  std::string why;
  const bool smart = output.IsSmartTerminal() && !choice.quiet;
  if (smart && TooSmall(output, &why)) output.Write(why);
  if (smart && why.empty()) {
    auto terminal = std::make_unique<ReportingTerminal>(
        std::make_unique<TerminalDisplay>(output, clock), choice.errors);
    setup.pause =
        std::make_unique<DrawingPause>(pause, &terminal->terminal(), screen, output, keyboard);
    setup.handback.screen = TerminalDisplay::RestoreBytes();
    setup.display = std::move(terminal);
  } else {
    setup.display = std::make_unique<PlainDisplay>(output, choice);
    setup.pause = std::make_unique<DrawingPause>(pause, nullptr, screen, output, keyboard);
    setup.handback.log = true;
  }
  return setup;
}

}  // namespace kelvo::console

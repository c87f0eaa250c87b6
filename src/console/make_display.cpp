#include "console/make_display.h"

#include <optional>
#include <string>

#include "console/plain_printer.h"
#include "console/screen.h"
#include "console/terminal_display.h"
#include "platform/console_output.h"
#include "platform/pause.h"

namespace kelvo::console {
namespace {

// The log: the lines the run logs and the messages it shows; nothing to draw.
class PlainDisplay : public Display {
 public:
  PlainDisplay(platform::ConsoleOutput& output, Screen& screen)
      : output_(output), printer_(output) {
    screen.SetMessageListener(&printer_);
  }
  // The log's lines are gathered; none waits long for the next.
  void Refresh(const Screen&) override { output_.FlushIfDue(); }
  void Finish(const Screen&) override {}
  void Log(std::string_view line) override { printer_.Print(line); }
  void LogHostLine(std::string_view line) override { printer_.PrintHost(line); }

 private:
  platform::ConsoleOutput& output_;
  PlainPrinter printer_;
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
                         platform::Pause& pause, Screen& screen, platform::Keyboard* keyboard) {
  DisplaySetup setup;
  std::string why;
  const bool smart = output.IsSmartTerminal();
  if (smart && TooSmall(output, &why)) output.Write(why);
  if (smart && why.empty()) {
    auto terminal = std::make_unique<TerminalDisplay>(output, clock);
    setup.pause = std::make_unique<DrawingPause>(pause, terminal.get(), screen, output, keyboard);
    setup.handback.screen = TerminalDisplay::RestoreBytes();
    setup.display = std::move(terminal);
  } else {
    setup.display = std::make_unique<PlainDisplay>(output, screen);
    setup.pause = std::make_unique<DrawingPause>(pause, nullptr, screen, output, keyboard);
    setup.handback.log = true;
  }
  return setup;
}

}  // namespace kelvo::console

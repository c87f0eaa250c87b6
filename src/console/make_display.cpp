#include "console/make_display.h"

#include "console/plain_printer.h"
#include "console/screen.h"

namespace kelvo::console {
namespace {

// Plain lines as the screen finishes them; nothing to draw.
class PlainDisplay : public Display {
 public:
  PlainDisplay(platform::ConsoleOutput& output, Screen& screen) : printer_(output) {
    screen.SetListener(&printer_);
  }
  void Refresh(const Screen&) override {}
  void Finish(const Screen&) override {}

 private:
  PlainPrinter printer_;
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(platform::ConsoleOutput& output, const platform::Clock&,
                                     Screen& screen) {
  return std::make_unique<PlainDisplay>(output, screen);
}

}  // namespace kelvo::console

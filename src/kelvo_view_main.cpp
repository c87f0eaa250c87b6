// kelvo-view: shows the menu and header files as a caller's terminal shows them, or
// renders them as PNG files.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/console_output.h"
#include "platform/file_system.h"
#include "view/viewer.h"

int main(int argc, char** argv) {
  using namespace kelvo;
  try {
    auto files = platform::FileSystem::Create();
    auto output = platform::ConsoleOutput::Create();
    auto messages = platform::ConsoleOutput::CreateForMessages();
    view::ViewServices services{*files, *output, *messages};
    return view::RunKelvoView(std::vector<std::string>(argv + 1, argv + argc), services);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelvo-view: %s\n", error.what());
  } catch (...) {
  }
  return 0;
}

#include <sys/wait.h>

#include <cstdlib>

#include "e2e/board_run.h"

namespace kelvo::e2e {

// The arguments pass through the shell, so callers quote as needed.
int RunKelvo(const std::filesystem::path& dir, const std::string& arguments,
             const std::string& fake_time, const std::filesystem::path& output_file,
             const std::filesystem::path& error_file) {
  std::string command = "cd '" + dir.string() + "' && ";
  if (!fake_time.empty()) command += "faketime '" + fake_time + "' ";
  command += "'" KELVO_BINARY "' " + arguments + " </dev/null >'" + output_file.string() + "' ";
  command += error_file.empty() ? "2>&1" : "2>'" + error_file.string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CanFakeTime() { return true; }

}  // namespace kelvo::e2e

/*
 * Runs kelvo through one shell command, which sets the directory, the clock variable and the
 * streams, and returns the exit status.
 */
#include <sys/wait.h>

#include <cstdlib>

#include "e2e/board_run.h"

namespace kelvo::e2e {

// The arguments pass through the shell, so callers quote as needed.
int RunKelvo(const std::filesystem::path& dir, const std::string& arguments,
             const std::string& utc_time, const std::filesystem::path& output_file,
             const std::filesystem::path& error_file) {
  std::string command = "cd '" + dir.string() + "' && ";
  const std::string epoch = EpochSecondsOf(utc_time);
  command += epoch.empty() ? "unset SOURCE_DATE_EPOCH; " : "SOURCE_DATE_EPOCH=" + epoch + " ";
  command += "'" KELVO_BINARY "' " + arguments + " </dev/null >'" + output_file.string() + "' ";
  // 2>&1 has to follow the output redirection: it copies standard output as it stands at that
  // point.
  command += error_file.empty() ? "2>&1" : "2>'" + error_file.string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kelvo::e2e

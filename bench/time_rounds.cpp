// Times commands in interleaved rounds, so that a slow or fast spell of a shared machine
// falls on every command of a round alike:
//
//   kelvo_time_rounds ROUNDS WARMUP COMMAND...
//
// Each round runs every COMMAND once, in the order given, through /bin/sh -c with its
// output to /dev/null, after a sync (so that no command pays for writing back what an
// earlier one wrote). The WARMUP rounds first are not timed; then each timed round prints
// one line: the wall-clock nanoseconds of each command, separated by blanks. Exit status 1
// when a command fails (its status is said on stderr).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs `command` and waits for it: its nanoseconds, or -1 when it failed.
long long TimeOne(const char* command) {
  sync();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  const auto stop = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "kelvo_time_rounds: `%s` failed (status %d)\n", command, status);
    return -1;
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kelvo_time_rounds ROUNDS WARMUP COMMAND...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const int warmup = std::atoi(argv[2]);
  for (int round = 0; round < warmup + rounds; ++round) {
    std::string line;
    for (int i = 3; i < argc; ++i) {
      const long long nanoseconds = TimeOne(argv[i]);
      if (nanoseconds < 0) return 1;
      line += (i > 3 ? " " : "") + std::to_string(nanoseconds);
    }
    if (round >= warmup) std::printf("%s\n", line.c_str());
  }
  return 0;
}

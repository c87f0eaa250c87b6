#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvo::e2e {

/// Every regular file below `root`, by its path relative to `root`, with its bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& root);

/// Writes `bytes` to `path`, creating its directories.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

/// A scratch board: a fresh temporary directory, removed at the end of the test.
class ScratchBoard {
 public:
  ScratchBoard();
  ~ScratchBoard();
  ScratchBoard(const ScratchBoard&) = delete;
  ScratchBoard& operator=(const ScratchBoard&) = delete;

  /// The board's directory, where kelvo runs.
  const std::filesystem::path& dir() const { return board_; }
  /// Copies the files below `from` into the board.
  void CopyFrom(const std::filesystem::path& from);
  void Write(const std::string& relative, const std::string& bytes) {
    WriteFile(board_ / relative, bytes);
  }
  std::string Read(const std::string& relative) const { return ReadFile(board_ / relative); }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(board_ / relative);
  }

  /// Runs the real kelvo binary in the board (see RunKelvo) and keeps what it printed.
  int Run(const std::string& arguments, const std::string& utc_time = "");
  const std::string& output() const { return output_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path board_;
  std::string output_;
};

/// Runs the real kelvo binary in directory `dir` with the command tail `arguments`, whose
/// words are split and quoted as the POSIX shell does on every system; with standard
/// input empty, standard output in `output_file` and standard error there too, or in
/// `error_file` where one is given. Where `utc_time` ("1995-03-15 14:07:00") is not empty,
/// kelvo is given it as SOURCE_DATE_EPOCH, so its calendar time stands at that moment;
/// else SOURCE_DATE_EPOCH is taken out of its environment. Returns its exit status (-1 if
/// it did not exit by itself).
int RunKelvo(const std::filesystem::path& dir, const std::string& arguments,
             const std::string& utc_time, const std::filesystem::path& output_file,
             const std::filesystem::path& error_file = {});
/// The SOURCE_DATE_EPOCH value of a UTC time written "1995-03-15 14:07:00" ("" for "").
std::string EpochSecondsOf(const std::string& utc_time);

/// A string of bytes from a list of numbers (CP437 box characters in expected text).
std::string Bytes(std::initializer_list<int> codes);

}  // namespace kelvo::e2e

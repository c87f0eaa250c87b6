/*
 * Reads and writes whole files through the platform's file system, and puts its error numbers into
 * words. Each function hands back the first error it met, and the file is closed after a failed
 * read or write as well; an error from the close counts only when nothing failed before it. Both
 * readers stop at kMaxDisplayFile, so a huge file cannot use up memory.
 */
#include "view/file_steps.h"

#include <memory>

#include "config/config_reader.h"
#include "control/line_reader.h"
#include "platform/error_meaning.h"

namespace kelvo::view {

platform::ErrorNumber ReadWholeFile(platform::FileSystem& files, const std::string& name,
                                    std::string* bytes) {
  std::unique_ptr<platform::RawFile> file;
  // When the file cannot be opened, `*bytes` keeps what it held.
  if (platform::ErrorNumber error = files.OpenRead(name, &file)) return error;
  bytes->clear();
  constexpr std::size_t kChunk = 64 * 1024;
  platform::ErrorNumber error = 0;
  while (true) {
    // The test comes before each read, so a file of exactly 64 MiB passes: its last read gets 0
    // bytes and ends the loop. One byte more makes the size exceed the limit, and the next round
    // refuses it.
    if (bytes->size() > kMaxDisplayFile) {
      error = kFileTooLarge;
      break;
    }
    const std::size_t filled = bytes->size();
    bytes->resize(filled + kChunk);
    std::size_t got = 0;
    error = file->Read(bytes->data() + filled, kChunk, &got);
    // Drops the part of the chunk that the read did not fill, so that no padding zeros stay in the
    // text.
    bytes->resize(filled + got);
    if (error || got == 0) break;
  }
  const platform::ErrorNumber closed = file->Close();
  return error ? error : closed;
}

platform::ErrorNumber ReadLines(platform::FileSystem& files, const std::string& name,
                                std::vector<std::string>* lines) {
  std::unique_ptr<platform::RawFile> file;
  if (platform::ErrorNumber error = files.OpenRead(name, &file)) return error;
  control::LineReader reader(64 * 1024);
  reader.Attach(std::move(file));
  lines->clear();
  platform::ErrorNumber error = 0;
  std::size_t kept = 0;
  // `AtEnd` can fail as well, so its error ends the loop just as one from `ReadLine` does; after
  // an error it is not called again.
  for (bool at_end = false; !error && !(error = reader.AtEnd(&at_end)) && !at_end;) {
    std::string line;  // its first kConfigLineLimit bytes
    error = reader.ReadLine(&line, config::kConfigLineLimit);
    // The string object is counted along with its characters, so a file of nothing but empty lines
    // reaches the limit too.
    kept += line.size() + sizeof line;
    if (!error && kept > kMaxDisplayFile) error = kFileTooLarge;
    if (!error) lines->push_back(std::move(line));
  }
  const platform::ErrorNumber closed = reader.Detach()->Close();
  return error ? error : closed;
}

platform::ErrorNumber WriteWholeFile(platform::FileSystem& files, const std::string& name,
                                     std::string_view bytes) {
  // A created file takes its name whole at the close, or not at all.
  std::unique_ptr<platform::RawFile> file;
  if (platform::ErrorNumber error = files.Create(name, &file)) return error;
  const platform::ErrorNumber error = file->Write(bytes.data(), bytes.size());
  const platform::ErrorNumber closed = file->Close();
  return error ? error : closed;
}

std::string_view ErrorMeaning(platform::ErrorNumber error) {
  // kFileTooLarge shares its number with kOutOfMemory, so a real lack of memory is worded this way
  // as well.
  return error == kFileTooLarge ? "too large to show" : platform::ErrorMeaning(error);
}

}  // namespace kelvo::view

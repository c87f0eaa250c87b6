#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/error_number.h"
#include "platform/file_system.h"

namespace kelvo::view {

/// The largest display file kelvo-view takes in, far beyond any menu a board has.
inline constexpr std::size_t kMaxDisplayFile = 64u << 20;

/// Error number of a file over kMaxDisplayFile bytes.
inline constexpr platform::ErrorNumber kFileTooLarge = platform::kOutOfMemory;

/// Reads the whole of file `name` into `*bytes`.
[[nodiscard]] platform::ErrorNumber ReadWholeFile(platform::FileSystem& files,
                                                  const std::string& name, std::string* bytes);

/// Reads the lines of text file `name` as kelvo reads its configuration: every kind of line
/// end, a Ctrl-Z ending the file, each line cut to the configuration's line limit.
[[nodiscard]] platform::ErrorNumber ReadLines(platform::FileSystem& files, const std::string& name,
                                              std::vector<std::string>* lines);

/// Writes `bytes` as file `name`, whole or not at all.
[[nodiscard]] platform::ErrorNumber WriteWholeFile(platform::FileSystem& files,
                                                   const std::string& name, std::string_view bytes);

/// What an error number means, for a message: as in kelvo's log, but for kFileTooLarge.
std::string_view ErrorMeaning(platform::ErrorNumber error);

}  // namespace kelvo::view

#pragma once

#include <string>
#include <vector>

namespace kelvo::platform {
class ConsoleOutput;
class FileSystem;
}  // namespace kelvo::platform

namespace kelvo::view {

/// What kelvo-view works with.
struct ViewServices {
  platform::FileSystem& files;
  platform::ConsoleOutput& output;    ///< where previews go
  platform::ConsoleOutput& messages;  ///< where failures and the usage go
};

/// Exit status of kelvo-view when a file could not be shown (with --exit-status only).
inline constexpr int kViewFileFailed = 1;
/// Exit status of kelvo-view for arguments it cannot use, as kelvo's for an unknown option.
inline constexpr int kViewBadArguments = 2;

/// kelvo-view with `arguments`: each display file shown on the output as a caller's
/// terminal shows it, or rendered as a PNG file with -o. A file that cannot be read or
/// written is reported and the others go on. Returns the exit status: 0, or
/// kViewBadArguments, or with --exit-status kViewFileFailed after a failure.
int RunKelvoView(const std::vector<std::string>& arguments, ViewServices& services);

}  // namespace kelvo::view

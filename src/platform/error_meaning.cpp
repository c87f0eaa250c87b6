/*
 * Maps an error number to a fixed lower-case phrase with a single switch, so that 76 gives "path
 * not found". Each view points at a string literal, which lives as long as the program, so a
 * caller may keep it without copying.
 */
#include "platform/error_meaning.h"

namespace kelvo::platform {

std::string_view ErrorMeaning(platform::ErrorNumber error) {
  switch (error) {
    case platform::kImpossibleArgument:
      return "impossible argument";
    case platform::kNumericOverflow:
      return "numeric overflow";
    case platform::kOutOfMemory:
      return "out of memory";
    case platform::kOutOfStringSpace:
      return "out of string space";
    case platform::kInternalError:
      return "internal error";
    case platform::kBadFileNumber:
      return "bad file number";
    case platform::kFileNotFound:
      return "file not found";
    case platform::kBadFileMode:
      return "bad file mode";
    case platform::kFileAlreadyOpen:
      return "file already open";
    case platform::kDeviceIoError:
      return "device input/output error";
    case platform::kFileAlreadyExists:
      return "file already exists";
    case platform::kDiskFull:
      return "disk full";
    case platform::kInputPastEnd:
      return "input past end of file";
    case platform::kBadFileName:
      return "bad file name";
    case platform::kTooManyFiles:
      return "too many files";
    case platform::kDeviceUnavailable:
      return "device unavailable";
    case platform::kLocked:
      return "permission denied, locked by another program";
    case platform::kDiskNotReady:
      return "disk not ready";
    case platform::kDiskMediaError:
      return "disk-media error";
    case platform::kRenameAcrossDisks:
      return "rename across disks";
    case platform::kAccessError:
      return "path/file access error";
    case platform::kPathNotFound:
      return "path not found";
    // The switch is over a plain int, so the compiler does not warn when an enumerator has no
    // case: a code added to ErrorCode needs its phrase added above or it ends here. Zero, the
    // success value, ends here too.
    default:
      return "error";
  }
}

}  // namespace kelvo::platform

#pragma once

#include <string>

#include "config/config_reader.h"

namespace kelvo::run {

/// How the run names its header files, as decided at its start: a value that can be
/// handed to another thread.
struct HeaderFileNames {
  bool none = true;  ///< "/M": no header files
  std::string work_dir;
  std::string conference_code;
  /// The header file that processing `dir` writes; empty when it writes none.
  std::string Of(const config::DirectoryLine& dir) const;
};

}  // namespace kelvo::run

#pragma once

#include <string>

#include "listing/counters.h"

namespace kelvo::run {

/// What became of one directory line, for its menu line and its header file.
struct DirectoryResult {
  listing::DirectoryCounts counts;  ///< of its listing; zero when it is missing
  bool found = false;               ///< its listing was opened
  std::string description;          ///< as shown: the line's own, or the missing mark
};

}  // namespace kelvo::run

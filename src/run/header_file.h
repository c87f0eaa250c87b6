#pragma once

#include "config/config_reader.h"
#include "run/directory_result.h"
#include "run/header_file_names.h"
#include "run/run.h"

namespace kelvo::run {

/// The header file names of `run`.
HeaderFileNames HeaderFileNamesOf(const Run& run);

/// Writes the header file of directory line `dir`, as `result` says it came out; kFinish
/// when it cannot be created.
Next WriteHeaderFile(Run& run, const config::DirectoryLine& dir, const DirectoryResult& result);

}  // namespace kelvo::run

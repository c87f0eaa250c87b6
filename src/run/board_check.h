#pragma once

#include <vector>

#include "config/finding.h"
#include "run/program_options.h"

namespace kelvo::platform {
class FileSystem;
}

namespace kelvo::run {

/// The dry run of "--check": reads the configuration that the DOS tail of `options` names,
/// and its colour file, as a run would; opens every listing read-only and looks at the
/// folders that a run writes to. Writes nothing. The findings, in the order met.
std::vector<config::Finding> CheckBoard(const ProgramOptions& options, platform::FileSystem& files);

}  // namespace kelvo::run

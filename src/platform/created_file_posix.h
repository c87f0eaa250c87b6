#pragma once

// Internal to the POSIX file layer: creating a file that appears whole or not at all.

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_io_posix.h"
#include "platform/file_system.h"

namespace kelvo::platform {

/// The fresh name under which `entry` is written before it takes its own name: one fixed
/// pattern, so that a leftover of a killed run is known for what it is, and no longer than
/// a folder entry may be, so that any name that can be written can be written whole.
std::string FreshEntry(std::string_view entry);

/// Creates the file `target` as `options` say (see FileSystem::Create()).
ErrorNumber CreateFile(const std::shared_ptr<FileLayerState>& state, const ResolvedName& target,
                       const CreateOptions& options, std::unique_ptr<RawFile>* file);

}  // namespace kelvo::platform

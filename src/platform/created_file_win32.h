#pragma once

// Internal to the Windows file layer: creating a file that appears whole or not at all.

#include <memory>
#include <string>

#include "platform/file_io_win32.h"
#include "platform/file_system.h"

namespace kelvo::platform {

/// The fresh name under which the file `name` is written before it takes its own name, in
/// the same folder: one fixed pattern, so that a leftover of a killed run is known.
std::wstring FreshName(const std::wstring& name);

/// Creates the file `name` as `options` say (see FileSystem::Create()); `mode_from` is
/// the name whose attributes the new file takes, where given.
ErrorNumber CreateWindowsFile(const std::shared_ptr<OpenNames>& open, const std::wstring& name,
                              const std::wstring& mode_from, const CreateOptions& options,
                              std::unique_ptr<RawFile>* file);

}  // namespace kelvo::platform

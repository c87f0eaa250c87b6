#pragma once

#include <string_view>

#include "platform/error_number.h"

namespace kelvo::platform {

/// What error number `error` means, in a few lower-case words ("path not found"), for
/// the log; "error" for a number Kelvo does not raise.
std::string_view ErrorMeaning(ErrorNumber error);

}  // namespace kelvo::platform

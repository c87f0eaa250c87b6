#pragma once

namespace kelvo::platform {

/// The processor cores this process may run on (at least 1).
unsigned UsableCores();

}  // namespace kelvo::platform

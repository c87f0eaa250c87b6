#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::output {

/// `text` cut to `width` characters, or padded on the right with blanks to `width`.
std::string PadOrCut(std::string_view text, std::size_t width);

/// `text` (at most `width` characters; longer text is cut first) centred in `width`
/// characters: floor((width - n) / 2) blanks in front, the rest behind.
std::string Centre(std::string_view text, std::size_t width);

}  // namespace kelvo::output

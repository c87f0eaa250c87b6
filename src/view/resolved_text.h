#pragma once

#include <string>
#include <string_view>

namespace kelvo::view {

/// The display file `text` for a renderer that takes every "@X" and two characters as
/// explicit colours: each colour code in upper case, each save "@X00" and restore "@XFF"
/// replaced by the explicit code of the colours it leaves in force, and an "@X" that is no
/// code kept from being read as one by the code in force written between its "@" and "X".
/// Every line end becomes CR LF, and the text ends where a Ctrl-Z byte ends the file.
std::string ResolveColourCodes(std::string_view text);

}  // namespace kelvo::view

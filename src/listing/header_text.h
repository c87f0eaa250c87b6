#pragma once

#include <string>
#include <string_view>

namespace kelvo::listing {

/// The header text a ";H" line sets: the first "@CLS@" expanded, cut to 80 characters.
std::string HeaderTextFromLine(std::string_view line);

/// The name of a directory's header file: `work_dir` + "KLV" + `conference_code` + "." +
/// `dir_number_text` ("C:\WORK\" + "KLV" + "001" + "." + "005").
std::string HeaderFileName(std::string_view work_dir, std::string_view conference_code,
                           std::string_view dir_number_text);

}  // namespace kelvo::listing

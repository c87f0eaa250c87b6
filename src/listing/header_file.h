#pragma once

#include <string>
#include <string_view>

#include "control/run.h"

namespace kelvo::listing {

/// Copies the open listing line by line to its ".BAK" file, then opens the listing again
/// at its first line. A failed copy is reported and the listing is still counted; false
/// when the listing could not be opened again (it then counts as empty).
bool BackupListing(control::Run& run);

/// Writes the current directory's header file. A header file that cannot be created
/// finishes the run.
void WriteHeaderFile(control::Run& run);

/// The ";H" command: the text above the box of every later header file.
void SetHeaderText(control::Run& run, std::string_view line);

/// The header text a ";H" line sets: the first "@CLS@" expanded, cut to 80 characters.
std::string HeaderTextFromLine(std::string_view line);

/// `WorkDir` + "KLV" + conference code + "." + directory number text.
std::string HeaderFileName(const control::Run& run);

}  // namespace kelvo::listing

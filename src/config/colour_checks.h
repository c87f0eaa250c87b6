#pragma once

#include <vector>

#include "config/config_checks.h"
#include "config/finding.h"

namespace kelvo::config {

/// The findings of one colour file line: a setting whose value fails the colour check or
/// is too short, a line that names no setting (nor BOXCHAR nor CLEAR), text in UTF-8.
void CheckColourLine(const LineAt& line, std::vector<Finding>& findings);

}  // namespace kelvo::config

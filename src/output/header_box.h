#pragma once

#include <string>
#include <string_view>

#include "output/colour_settings.h"
#include "platform/clock.h"

namespace kelvo::output {

/// What one directory's header file shows.
struct HeaderValues {
  std::string_view header_text;  ///< lead-in line, written first when not empty
  std::string_view bbs_name;     ///< 0 to 77 characters
  double dir_number = 0;
  std::string_view description;
  double files = 0;
  double bytes = 0;
};

/// "hh:mm am" / "hh:mm pm" (hour 0 stays "00", 13 becomes "01").
std::string AmPmTime(int hour, int minute);
/// "mm/dd/yy".
std::string DateText(int year, int month, int day);

/// The whole content of a header file: the optional lead-in line and the nine box lines,
/// each ended by CR LF, dated `when`.
std::string HeaderFileContent(const ColourSettings& colours, const HeaderValues& values,
                              const platform::LocalTime& when);

}  // namespace kelvo::output

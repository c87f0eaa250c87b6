#pragma once

#include <string>
#include <string_view>

#include "output/colour_settings.h"
#include "output/menu_box.h"

namespace kelvo::output {

// Each function returns the bytes of one part of the menu file, CR LF line ends included.

/// The codes that make the menu clear the caller's screen (no line end).
inline constexpr std::string_view kMenuClearScreen = "@X07@CLS@@XFF";

/// "@X00", then "@X07@CLS@@XFF" when the screen is to be cleared (no line end).
std::string MenuOpening(bool clear_menu_screen);
/// The menu's header box: the centred board name and the column captions (six lines).
std::string MenuHead(const ColourSettings& colours, const MenuBoxStrings& box,
                     std::string_view bbs_name);
/// One directory's line: its number, description, files and bytes.
std::string MenuRow(const ColourSettings& colours, double dir_number, std::string_view description,
                    double files, double bytes);
/// The blank line of a ";B" configuration line: "@X07", one blank, CR LF.
std::string MenuBlankLine();
/// The message line of a ";M" configuration line as read (longer than 2 characters).
std::string MenuMessageLine(const ColourSettings& colours, std::string_view config_line);
/// The subtotal line.
std::string MenuSubtotalLine(const ColourSettings& colours, double files, double bytes);
/// The totals box that closes the menu (four lines).
std::string MenuTotalsBox(const ColourSettings& colours, double files, double bytes);
/// "@XFF", the last bytes of the file.
std::string MenuClosing();

}  // namespace kelvo::output

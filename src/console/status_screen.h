#pragma once

#include <cstddef>
#include <string_view>

#include "console/screen.h"

namespace kelvo::console {

/// Where the fields of a directory's row in the progress table begin; the totals bar
/// below the table has its counts under those of the rows.
inline constexpr int kTableNumberColumn = 3;
inline constexpr int kTableNameColumn = 9;
inline constexpr int kTableDescriptionColumn = 33;
inline constexpr int kTableFilesColumn = 57;
inline constexpr int kTableBytesColumn = 65;
/// The characters of a description that the table shows.
inline constexpr std::size_t kTableDescriptionWidth = 22;

/// Draws the fixed parts of the status screen: the header box with its captions and the
/// grey bar of the status window. Leaves the colours 0 on 7.
void DrawStatusScreen(Screen& screen);

/// Shows `message` on row 24 in the current colours; afterwards rows 8 to 22 are the
/// scrolling region and the cursor is back on its table row (row 22 when it was outside).
/// Only draws: a message that the log is to keep is the run's to tell the display.
void ShowProgress(Screen& screen, std::string_view message);

/// ShowProgress with the fixed "Processing..." text.
void ShowProcessing(Screen& screen);

/// Writes a directory's number, listing name and description (its first
/// kTableDescriptionWidth characters) on the cursor's row of the table, in 14 on 0.
void ShowTableRow(Screen& screen, std::string_view number, std::string_view listing_name,
                  std::string_view description);

/// Writes the texts of a directory's counts of files and bytes on the cursor's row, in 14
/// on 0.
void ShowTableCounts(Screen& screen, std::string_view files, std::string_view bytes);

/// Marks the cursor's row as that of a listing that is missing: `description` in 2 on 0
/// over the description, and a 0 for each count in 14 on 0.
void ShowTableMissing(Screen& screen, std::string_view description);

/// Ends the cursor's row of the table: a blank in column 79 and a line end, which scrolls
/// the table once its last row is reached.
void EndTableRow(Screen& screen);

/// Writes a failure report on the error line (row 23, from column 2) in the current
/// colours, followed by a line end.
void WriteOnErrorLine(Screen& screen, std::string_view report);

/// Writes `text` at the cursor, followed by a line end.
void WriteAtCursor(Screen& screen, std::string_view text);

}  // namespace kelvo::console

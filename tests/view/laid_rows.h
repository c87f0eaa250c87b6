#pragma once

#include <string_view>
#include <vector>

#include "view/text_grid.h"

namespace kelvo::view {

/// The rows that LayDisplayText makes of `text`, top to bottom.
inline std::vector<Row> LaidRows(std::string_view text) {
  struct Rows : RowSink {
    void TakeRow(const Row& row) override { rows.push_back(row); }
    std::vector<Row> rows;
  } sink;
  LayDisplayText(text, sink);
  return sink.rows;
}

}  // namespace kelvo::view

/*
 * Prepares a demo board with its header text replaced, has kelvo generate the menu and header
 * files, then runs kelvo-view on them with its output captured in files beside the board.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/tmux_pane.h"
#include "e2e/view_board.h"

namespace kelvo::e2e {

namespace fs = std::filesystem;

ViewBoard::ViewBoard() {
  CopyFrom(fs::path(KELVO_SOURCE_DIR) / "demo");
  CopyFrom(kViewFixture);
  std::string config = Read("CONF001.CFG");
  const std::size_t header = config.find(";H");
  // Replaces from ";H" up to the carriage return, so the line end stays; the demo configuration
  // must contain such a line.
  config.replace(header, config.find('\r', header) - header, kHeaderText);
  Write("CONF001.CFG", config);
  EXPECT_EQ(Run("CONF001.CFG"), 0);
  EXPECT_TRUE(Exists("MENU.TXT") && Exists("work/KLV001.001")) << output();
}

int ViewBoard::View(const std::string& arguments) {
  const fs::path out = dir().parent_path() / "view.out";
  const fs::path err = dir().parent_path() / "view.err";
  const std::string command = "cd " + Quote(dir().string()) + " && " + Quote(KELVO_VIEW_BINARY) +
                              " " + arguments + " </dev/null >" + Quote(out.string()) + " 2>" +
                              Quote(err.string());
  const int status = std::system(command.c_str());
  // Each run overwrites the previous run's texts.
  out_ = ReadFile(out);
  err_ = ReadFile(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kelvo::e2e

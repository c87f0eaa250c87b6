// kelvo-view -o: PNG files compared pixel for pixel with what libansilove itself makes of
// the text with its save and restore codes resolved by hand.
#include <ansilove.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/view_board.h"

namespace kelvo::e2e {
namespace {

struct Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row by row
  std::string error;
};

Image Decode(const std::string& png) {
  Image image;
  png_image reader;
  std::memset(&reader, 0, sizeof reader);
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&reader, png.data(), png.size())) {
    image.error = reader.message;
    return image;
  }
  reader.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr)) {
    image.error = reader.message;
  }
  image.width = reader.width;
  image.height = reader.height;
  return image;
}

// What libansilove draws of `text`, read from a file as its own tool does, in its @X-code
// mode with its default font and options.
Image Reference(ViewBoard& board, const std::string& text) {
  board.Write("reference.txt", text);
  ansilove_ctx context;
  ansilove_options options;
  Image failed;
  if (ansilove_init(&context, &options) != 0) {
    failed.error = "ansilove_init failed";
    return failed;
  }
  if (ansilove_loadfile(&context, (board.dir() / "reference.txt").c_str()) != 0 ||
      ansilove_pcboard(&context, &options) != 0) {
    failed.error = ansilove_error(&context);
    ansilove_clean(&context);
    return failed;
  }
  const std::string png(reinterpret_cast<const char*>(context.png.buffer), context.png.length);
  ansilove_clean(&context);
  return Decode(png);
}

// `got` has the size and every pixel of `want`.
void ExpectSamePixels(const Image& got, const Image& want) {
  ASSERT_EQ(got.error, "");
  ASSERT_EQ(want.error, "");
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  for (std::size_t i = 0; i < want.rgb.size(); i += 3) {
    if (std::memcmp(&got.rgb[i], &want.rgb[i], 3) != 0) {
      const std::size_t pixel = i / 3;
      FAIL() << "first differing pixel at x " << pixel % want.width << ", y " << pixel / want.width;
    }
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(ViewPngTest, AHeaderTextAroundAClearIsDrawnInTheColoursItSaved) {
  ViewBoard board;
  ASSERT_EQ(board.View("-o header.png work/KLV001.001"), 0);
  EXPECT_EQ(board.err(), "");
  EXPECT_EQ(board.out(), "header.png\n");
  const std::string header = board.Read("work/KLV001.001");
  ASSERT_NE(header.find("@X00@X07@CLS@@XFF"), std::string::npos);
  // The header starts in light grey on black, which the save keeps and the restore
  // brings back; the header holds no other save or restore.
  const std::string resolved = Replaced(Replaced(header, "@X00", "@X07"), "@XFF", "@X07");
  const Image png = Decode(board.Read("header.png"));
  ExpectSamePixels(png, Reference(board, resolved));
  // Unresolved, the text after the clear comes out white on white.
  const Image unresolved = Reference(board, header);
  EXPECT_NE(png.rgb, unresolved.rgb);
}

TEST(ViewPngTest, EveryCodeFormIsResolvedAsByHand) {
  ViewBoard board;
  ASSERT_EQ(board.View("-o codes.png CODES.TXT"), 0);
  EXPECT_EQ(board.err(), "");
  ExpectSamePixels(Decode(board.Read("codes.png")),
                   Reference(board, board.Read("CODES.resolved.TXT")));
}

TEST(ViewPngTest, SeveralFilesGoToAFolderUnderTheirOwnNames) {
  ViewBoard board;
  std::filesystem::create_directory(board.dir() / "png");
  ASSERT_EQ(board.View("-o png MENU.TXT work/KLV001.002 NOSUCH.TXT"), 0);
  EXPECT_EQ(board.out(), "png/MENU.TXT.png\npng/KLV001.002.png\n");
  EXPECT_EQ(board.err(), "kelvo-view: NOSUCH.TXT: file not found (error 53)\n");
  // The menu opens with a save and closes with a restore, both of light grey on black.
  const std::string menu = board.Read("MENU.TXT");
  ASSERT_TRUE(menu.starts_with("@X00") && menu.ends_with("@XFF"));
  const std::string resolved = "@X07" + menu.substr(4, menu.size() - 8) + "@X07";
  ExpectSamePixels(Decode(board.Read("png/MENU.TXT.png")), Reference(board, resolved));
  EXPECT_EQ(Decode(board.Read("png/KLV001.002.png")).error, "");
  const auto files = ReadTree(board.dir() / "png");
  EXPECT_EQ(files.size(), 2u) << "no work file is left behind";
}

TEST(ViewPngTest, ABoardsFilesGoToAFolderEvenWhenThereIsOne) {
  ViewBoard board;
  std::filesystem::create_directory(board.dir() / "png");
  ASSERT_EQ(board.View("-o png --board CONF001.CFG/M"), 0);
  EXPECT_EQ(board.out(), "png/MENU.TXT.png\n");
  ASSERT_EQ(board.View("-o png --board CONF001.CFG"), 0);
  EXPECT_EQ(ReadTree(board.dir() / "png").size(), 10u) << board.out() << board.err();
}

TEST(ViewPngTest, AFolderThatIsNotThereIsReported) {
  ViewBoard board;
  ASSERT_EQ(board.View("-o nowhere/ MENU.TXT"), 0);
  EXPECT_EQ(board.out(), "");
  EXPECT_EQ(board.err(), "kelvo-view: nowhere/MENU.TXT.png: path not found (error 76)\n");
}

}  // namespace
}  // namespace kelvo::e2e

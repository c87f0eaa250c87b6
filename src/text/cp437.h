#pragma once

#include <string_view>

/// The code page 437 box characters that Kelvo's files and status screen are drawn with,
/// and the line end of every line Kelvo writes.
namespace kelvo::text {

/// Lines of one stroke.
inline constexpr char kHorizontal = '\xC4';   ///< ─
inline constexpr char kVertical = '\xB3';     ///< │
inline constexpr char kTopLeft = '\xDA';      ///< ┌
inline constexpr char kTopRight = '\xBF';     ///< ┐
inline constexpr char kBottomLeft = '\xC0';   ///< └
inline constexpr char kBottomRight = '\xD9';  ///< ┘
inline constexpr char kLeftTee = '\xC3';      ///< ├
inline constexpr char kRightTee = '\xB4';     ///< ┤
inline constexpr char kDownTee = '\xC2';      ///< ┬
inline constexpr char kUpTee = '\xC1';        ///< ┴

/// Double horizontal lines that meet single vertical ones.
inline constexpr char kDoubleHorizontal = '\xCD';   ///< ═
inline constexpr char kDoubleTopLeft = '\xD5';      ///< ╒
inline constexpr char kDoubleTopRight = '\xB8';     ///< ╕
inline constexpr char kDoubleBottomLeft = '\xD4';   ///< ╘
inline constexpr char kDoubleBottomRight = '\xBE';  ///< ╛
inline constexpr char kDoubleLeftTee = '\xC6';      ///< ╞
inline constexpr char kDoubleRightTee = '\xB5';     ///< ╡
inline constexpr char kDoubleDownTee = '\xD1';      ///< ╤
inline constexpr char kDoubleUpTee = '\xCF';        ///< ╧

/// The line end of DOS text: CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace kelvo::text

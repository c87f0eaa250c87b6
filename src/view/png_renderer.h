#pragma once

#include <string>
#include <string_view>

namespace kelvo::view {

/// True when this build of kelvo-view can write PNG files.
bool CanRenderPng();

/// Renders a display file whose colour codes are all explicit (see ResolveColourCodes)
/// into the bytes of a PNG file, with the renderer's default font and options. Returns ""
/// and sets `*png`, or returns what went wrong.
std::string RenderPng(std::string_view resolved_text, std::string* png);

}  // namespace kelvo::view

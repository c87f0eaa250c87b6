// Built when libansilove was not found: PNG output is refused with the reason.
#include "view/png_renderer.h"

namespace kelvo::view {

bool CanRenderPng() { return false; }

std::string RenderPng(std::string_view, std::string*) {
  return "PNG output needs libansilove, which this kelvo-view was built without";
}

}  // namespace kelvo::view

// PNG files drawn by libansilove, the library made for display files of this kind.
#include <ansilove.h>

#include <cstring>
#include <vector>

#include "view/png_renderer.h"

namespace kelvo::view {
namespace {

// The library's context, cleaned up on every way out. The text is handed over in memory;
// the buffer is ours and is taken back before the library cleans up after itself.
class Renderer {
 public:
  explicit Renderer(std::string_view text) : text_(text.begin(), text.end()) {
    ready_ = ansilove_init(&context_, &options_) == 0;
  }
  ~Renderer() {
    context_.buffer = nullptr;
    context_.maplen = context_.length = 0;
    ansilove_clean(&context_);
  }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  std::string Render(std::string* png) {
    if (!ready_) return "libansilove could not be set up";
    // An empty text gives the library nothing to measure: one blank stands in for it.
    if (text_.empty()) text_.push_back(' ');
    context_.buffer = text_.data();
    context_.length = text_.size();
    if (ansilove_pcboard(&context_, &options_) != 0 || !context_.png.buffer) {
      return std::string("libansilove: ") + ansilove_error(&context_);
    }
    png->assign(reinterpret_cast<const char*>(context_.png.buffer),
                static_cast<std::size_t>(context_.png.length));
    return "";
  }

 private:
  std::vector<std::uint8_t> text_;
  ansilove_ctx context_{};
  ansilove_options options_{};
  bool ready_ = false;
};

}  // namespace

bool CanRenderPng() { return true; }

std::string RenderPng(std::string_view resolved_text, std::string* png) {
  Renderer renderer(resolved_text);
  return renderer.Render(png);
}

}  // namespace kelvo::view

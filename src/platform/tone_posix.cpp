#include "platform/tone.h"

namespace kelvo::platform {
namespace {

// Makes no sound for now.
class SilentTone final : public Tone {
 public:
  void Beep() override {}
};

}  // namespace

std::unique_ptr<Tone> Tone::Create() { return std::make_unique<SilentTone>(); }

}  // namespace kelvo::platform

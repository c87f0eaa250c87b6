#pragma once

namespace kelvo::platform {

/// Splits the terminal's bytes into key presses. An Esc starts a sequence when more bytes
/// follow within a short gap (30 ms): ESC [ ... final byte (cursor and function keys),
/// ESC O x, or ESC x (Alt with a key); only an Esc followed by a gap is an Esc press.
class KeyDecoder {
 public:
  /// What a byte or a gap completes: nothing yet, a key other than Esc, or an Esc press.
  enum class Key { kNone, kOther, kEscape };

  /// Takes the next byte; returns the key it completes.
  Key Feed(unsigned char byte) {
    constexpr unsigned char kEsc = 0x1B;
    switch (state_) {
      case State::kGround:
        if (byte == kEsc) {
          state_ = State::kEscape;
          return Key::kNone;
        }
        return Key::kOther;
      case State::kEscape:
        state_ = byte == '[' ? State::kCsi : byte == 'O' ? State::kSs3 : State::kGround;
        return state_ == State::kGround ? Key::kOther : Key::kNone;
      case State::kCsi:
        if (byte == kEsc) {  // a sequence cut short by the next one
          state_ = State::kEscape;
          return Key::kOther;
        }
        if (byte < 0x40 || byte > 0x7E) return Key::kNone;
        state_ = State::kGround;
        return Key::kOther;
      case State::kSs3:
        state_ = State::kGround;
        return Key::kOther;
    }
    return Key::kNone;
  }

  /// No byte came within the gap: a lone Esc was pressed, or a sequence ended early.
  Key Gap() {
    const State was = state_;
    state_ = State::kGround;
    if (was == State::kGround) return Key::kNone;
    return was == State::kEscape ? Key::kEscape : Key::kOther;
  }

  /// True while the meaning of the bytes so far waits on the next byte or a gap.
  bool Waiting() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3 };
  State state_ = State::kGround;
};

}  // namespace kelvo::platform

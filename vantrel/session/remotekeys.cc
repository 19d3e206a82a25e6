#include "vantrel/session/remotekeys.h"

#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

constexpr uint8_t kEsc = 27;

bool IsControl(uint8_t byte) { return byte < 0x20; }

}  // namespace

Key RemoteKeyDecoder::Feed(uint8_t byte, int64_t nowMs) {
  using Kind = EscapeToken::Kind;
  if (Pending() && (nowMs < lastAt_ || nowMs - lastAt_ > kSequenceGapMs)) {
    // Too late to belong to what came before: start over with this byte.
    escapes_.Reset();
    scanCodeNext_ = false;
  }
  lastAt_ = nowMs;
  if (scanCodeNext_) return ScanCode(byte);
  if (!escapes_.InSequence()) return Ground(byte);

  // A control byte inside a sequence cuts it off and counts on its own, so
  // an ENTER is never swallowed by a broken sequence; a glyph is not part
  // of any sequence (the input takes it as text).
  if (byte != kEsc && (IsControl(byte) || byte >= 0x80)) {
    escapes_.Reset();
    return Ground(byte);
  }
  const EscapeState before = escapes_.State();
  if (before == EscapeState::kEscape && byte == 0x7F) {
    escapes_.Reset();  // Escape, then DEL as typed
    return Key(byte);
  }
  const EscapeToken token = escapes_.Feed(byte);
  switch (token.kind) {
    case Kind::kEscFinal:
      // An Escape alone is no key: the byte after it is typed text.
      return before == EscapeState::kEscape ? Key(byte) : Key();
    case Kind::kSequence:
      return Final(byte);
    default:
      return Key();  // a part of the sequence, DEL in it, or its spoiled end
  }
}

Key RemoteKeyDecoder::Ground(uint8_t byte) {
  if (byte == 0) {
    scanCodeNext_ = true;
    return Key();
  }
  if (byte != kEsc) return Key(byte);
  escapes_.Feed(byte);
  return Key();
}

Key RemoteKeyDecoder::Final(uint8_t byte) {
  const EscapeSequence& seq = escapes_.Sequence();
  if (!seq.Plain() ||
      seq.introducer == EscapeSequence::Introducer::kFunctionKey)
    return Key();
  switch (byte) {
    case 'A':
      return KeyName::kUp;
    case 'B':
      return KeyName::kDown;
    case 'C':
      return KeyName::kRight;
    case 'D':
      return KeyName::kLeft;
    default:
      return Key();
  }
}

// The byte after a zero: a cursor key's scan code, or another key of no use
// to the door (dropped). A control byte is no scan code: it counts itself.
Key RemoteKeyDecoder::ScanCode(uint8_t byte) {
  scanCodeNext_ = false;
  switch (byte) {
    case 'H':
      return KeyName::kUp;
    case 'P':
      return KeyName::kDown;
    case 'K':
      return KeyName::kLeft;
    case 'M':
      return KeyName::kRight;
    default:
      return IsControl(byte) ? Ground(byte) : Key();
  }
}

RemoteKeyDecoder& CallerKeys() { return TheDoor().callerKeys.Get(); }

}  // namespace vantrel::detail

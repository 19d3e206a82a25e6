#include "vantrel/session/remotekeys.h"

#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

constexpr uint8_t kEsc = 27;

bool IsControl(uint8_t byte) { return byte < 0x20; }
bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

int16_t RemoteKeyDecoder::Feed(uint8_t byte, int64_t nowMs) {
  if (state_ != State::kGround &&
      (nowMs < lastAt_ || nowMs - lastAt_ > kSequenceGapMs)) {
    // Too late to belong to what came before: start over with this byte.
    state_ = State::kGround;
  }
  lastAt_ = nowMs;
  if (state_ == State::kGround) return Ground(byte);
  if (state_ == State::kScanCode) return ScanCode(byte);

  // A control byte inside a sequence cuts it off and counts on its own, so
  // an ENTER is never swallowed by a broken sequence.
  if (IsControl(byte)) {
    state_ = State::kGround;
    return Ground(byte);
  }
  if (byte >= 0x80) {  // not part of any sequence; the input ignores it
    state_ = State::kGround;
    return byte;
  }
  // An overlong sequence is garbage: it is still read to its end, then
  // dropped.
  if (length_ < kMaxSequence) {
    ++length_;
  } else {
    plain_ = false;
  }

  switch (state_) {
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        return 0;
      }
      if (byte == 'O') {
        state_ = State::kSs3;
        return 0;
      }
      // An Escape alone is no key: the byte after it is typed text.
      state_ = State::kGround;
      return Ground(byte);
    case State::kCsi:
      if (byte == '[' && length_ == 3) {  // ESC [ [
        state_ = State::kCsiBracket;
        return 0;
      }
      [[fallthrough]];
    case State::kSs3:
      if (IsFinal(byte)) return Final(byte);
      if (byte == 0x7F) return 0;  // DEL inside a sequence is ignored
      if (byte < 0x30 || (byte > '9' && byte != ';')) plain_ = false;
      return 0;
    case State::kCsiBracket:
      state_ = State::kGround;
      return 0;
    case State::kGround:
    case State::kScanCode:
      break;
  }
  return 0;
}

int16_t RemoteKeyDecoder::Ground(uint8_t byte) {
  if (byte == 0) {
    state_ = State::kScanCode;
    return 0;
  }
  if (byte != kEsc) return byte;
  state_ = State::kEscape;
  length_ = 1;
  plain_ = true;
  return 0;
}

int16_t RemoteKeyDecoder::Final(uint8_t byte) {
  state_ = State::kGround;
  if (!plain_) return 0;
  switch (byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    default:
      return 0;
  }
}

// The byte after a zero: a cursor key's scan code, or another key of no use
// to the door (dropped). A control byte is no scan code: it counts itself.
int16_t RemoteKeyDecoder::ScanCode(uint8_t byte) {
  state_ = State::kGround;
  switch (byte) {
    case 'H':
      return kUp;
    case 'P':
      return kDown;
    case 'K':
      return kLeft;
    case 'M':
      return kRight;
    default:
      return IsControl(byte) ? Ground(byte) : 0;
  }
}

RemoteKeyDecoder& CallerKeys() { return TheDoor().callerKeys.Get(); }

}  // namespace vantrel::detail

// Keys from the caller's terminal, one received byte at a time.
//
// Today's terminals send the cursor keys as ANSI sequences (ESC [ A or, in
// application mode, ESC O A), and may send other sequences the door never
// asked for (a late cursor-position answer, function keys). The decoder
// takes such a sequence whole: the four cursor keys come out as the PC
// scan-code key codes, anything else is dropped, so no part of a sequence
// ever arrives as typed text. Scan-code terminals send a key as a zero byte
// and its scan code: the arrows' H, P, K and M count only right after the
// zero (a caller's capital letters stay letters). It is resumable at any
// byte, because the input routine takes one byte per turn and a sequence may
// arrive split.
#pragma once

#include <cstdint>

namespace vantrel::detail {

class RemoteKeyDecoder {
 public:
  // Key codes of the cursor keys (scan code in the high byte, as local keys).
  static constexpr int16_t kUp = 0x4800;
  static constexpr int16_t kDown = 0x5000;
  static constexpr int16_t kLeft = 0x4B00;
  static constexpr int16_t kRight = 0x4D00;
  // A byte that follows an ESC (or a sequence byte) later than this is taken
  // on its own: the caller pressed Escape and then typed, and an Escape
  // alone is no key of ours.
  static constexpr int64_t kSequenceGapMs = 1000;

  // One byte received at nowMs (a monotonic clock). Returns 0 when the byte
  // was taken into a sequence or dropped, a cursor-key code when it ended a
  // cursor-key sequence, otherwise the byte itself (1 to 255).
  int16_t Feed(uint8_t byte, int64_t nowMs);

  // A sequence has begun and is not finished yet.
  bool Pending() const { return state_ != State::kGround; }

  void Reset() { *this = RemoteKeyDecoder(); }

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,      // ESC
    kCsi,         // ESC [
    kCsiBracket,  // ESC [ [ (the Linux console's function keys): one more
    kSs3,         // ESC O
    kScanCode,    // a zero byte: the scan code follows
  };
  // Longest sequence that can still be a key.
  static constexpr int kMaxSequence = 32;

  int16_t Ground(uint8_t byte);
  int16_t Final(uint8_t byte);
  int16_t ScanCode(uint8_t byte);

  State state_ = State::kGround;
  int64_t lastAt_ = 0;     // when the previous byte of the sequence came
  int length_ = 0;         // bytes of the sequence so far
  bool plain_ = true;      // no private marker or intermediate byte seen
};

// The decoder of the caller link, shared by everything that reads caller
// bytes as keys (the input routine, the stop keys of the file display).
RemoteKeyDecoder& CallerKeys();

}  // namespace vantrel::detail

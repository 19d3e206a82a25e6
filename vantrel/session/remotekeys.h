// Keys from the caller's terminal, one received byte at a time.
//
// Today's terminals send the cursor keys as ANSI sequences (ESC [ A or, in
// application mode, ESC O A), and may send other sequences the door never
// asked for (a late cursor-position answer, function keys). The decoder
// takes such a sequence whole, as the escape tokenizer (escape.h) tells it:
// the four cursor keys come out as the named keys, anything else is dropped, so no part of a sequence
// ever arrives as typed text. Scan-code terminals send a key as a zero byte
// and its scan code: the arrows' H, P, K and M count only right after the
// zero (a caller's capital letters stay letters). It is resumable at any
// byte, because the input routine takes one byte per turn and a sequence may
// arrive split.
#pragma once

#include <cstdint>

#include "vantrel/terminal/escape.h"
#include "vantrel/terminal/keys.h"

namespace vantrel::detail {

class RemoteKeyDecoder {
 public:
  // A byte that follows an ESC (or a sequence byte) later than this is taken
  // on its own: the caller pressed Escape and then typed, and an Escape
  // alone is no key of ours.
  static constexpr int64_t kSequenceGapMs = 1000;

  // One byte received at nowMs (a monotonic clock). Returns no key when the
  // byte was taken into a sequence or dropped, a cursor key when it ended a
  // cursor-key sequence, otherwise the byte itself as a character (1 to
  // 255).
  Key Feed(uint8_t byte, int64_t nowMs);

  // A sequence has begun and is not finished yet.
  bool Pending() const { return escapes_.InSequence() || scanCodeNext_; }

  void Reset() { *this = RemoteKeyDecoder(); }

 private:
  Key Ground(uint8_t byte);
  Key Final(uint8_t byte);
  Key ScanCode(uint8_t byte);

  EscapeTokenizer escapes_{EscapeDialect::kKeyboard};
  bool scanCodeNext_ = false;  // a zero byte came: the scan code follows
  int64_t lastAt_ = 0;         // when the previous byte of the sequence came
};

// The decoder of the caller link, shared by everything that reads caller
// bytes as keys (the input routine, the stop keys of the file display).
RemoteKeyDecoder& CallerKeys();

}  // namespace vantrel::detail

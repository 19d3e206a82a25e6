// Keys: the one key type from the decoders to the game, the one fold of
// line ends, and the local-key decoder.
//
// A key is a character (a CP437 code; ENTER is CR, Backspace 8, Escape 27)
// or a named key: the arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F12 and
// Alt with a letter.
//
// The local-key decoder takes bytes typed at the sysop's terminal or a
// viewer's, with sequences told by the escape tokenizer (escape.h) in its
// keyboard dialect. It is resumable: a sequence may arrive split across any
// number of reads. Only a lone ESC waits, for kEscapeWaitMs, to tell the
// Escape key from the start of a sequence. Backspace is 8 whether the
// terminal sends 8 or 127. Sequences that name no key are dropped whole.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

#include "vantrel/terminal/escape.h"

namespace vantrel::detail {

enum class KeyName : uint8_t {
  kNone,  // no key
  kChar,  // a character
  kUp, kDown, kLeft, kRight,
  kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kAlt,   // Alt with a letter
};

struct Key {
  KeyName name = KeyName::kNone;
  uint8_t ch = 0;  // kChar: the CP437 code; kAlt: the letter, 'A'-'Z'

  constexpr Key() = default;
  constexpr Key(KeyName n) : name(n) {}  // NOLINT: a named key reads as one
  // A character; explicit, so that no number becomes a key unseen (0 would
  // be NUL, not "no key").
  constexpr explicit Key(uint8_t c) : name(KeyName::kChar), ch(c) {}
  static constexpr Key Alt(char letter) {
    Key key(KeyName::kAlt);
    key.ch = static_cast<uint8_t>(letter >= 'a' && letter <= 'z'
                                      ? letter - 'a' + 'A'
                                      : letter);
    return key;
  }

  constexpr explicit operator bool() const { return name != KeyName::kNone; }
  constexpr bool IsChar() const { return name == KeyName::kChar; }
  constexpr bool IsChar(uint8_t c) const { return IsChar() && ch == c; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The key's name as the sysop's key help and the tests write it: "Up",
// "F10", "Alt-X", or for a character the character ("^M" for a control).
std::string KeyText(Key key);
// The same for the test framework's messages.
void PrintTo(const Key& key, std::ostream* out);

// The one fold of line ends, for the caller's line and the sysop's keys
// alike: CR, LF, CR LF and CR NUL (telnet's bare CR) each come out as one
// CR, whether or not the pair is split across reads.
class LineEnds {
 public:
  // The byte as it counts: CR for a CR or a lone LF, -1 for the LF or NUL
  // of a pair, any other byte itself.
  int Fold(uint8_t byte) {
    const bool pair = afterCr_ && (byte == '\n' || byte == '\0');
    afterCr_ = byte == '\r';
    if (pair) return -1;
    return byte == '\n' ? '\r' : byte;
  }
  void Reset() { afterCr_ = false; }

 private:
  bool afterCr_ = false;  // the byte before was a CR
};

class KeyDecoder {
 public:
  static constexpr int64_t kEscapeWaitMs = 50;

  // Bytes read from the terminal at time nowMs (a monotonic clock).
  void Feed(const std::string& bytes, int64_t nowMs);
  // Nothing new arrived by nowMs: a lone ESC old enough becomes Escape.
  void Tick(int64_t nowMs);
  // The next decoded key; none when none is ready.
  Key Next();
  // A lone ESC is waiting to be told from a sequence.
  bool EscapeWaiting() const {
    return escapes_.State() == EscapeState::kEscape;
  }

 private:
  // The most a sequence of a key holds.
  static constexpr int kMaxParams = 4;
  static constexpr int kMaxParamValue = 999;

  void Byte(uint8_t byte, int64_t nowMs);
  void Character(uint8_t byte);
  void Finish(uint8_t final);

  EscapeTokenizer escapes_{EscapeDialect::kKeyboard};
  LineEnds lineEnds_;
  int64_t escapeAt_ = 0;  // when the ESC of a sequence arrived
  std::deque<Key> keys_;
};

}  // namespace vantrel::detail

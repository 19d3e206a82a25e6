// CP437 and Unicode: the one table of what each CP437 code shows, and the
// two conversions a UTF-8 terminal needs.
//
// The door works in CP437 throughout (its texts, files, the screen model).
// A terminal that decodes UTF-8 gets every CP437 glyph as its UTF-8
// character, one column each, with controls and escape sequences passed on
// as they are; what it sends comes back as one CP437 key per character.
// Nothing here does I/O: the kit and the renderer call it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vantrel/terminal/escape.h"

namespace vantrel::detail {

// The Unicode character that CP437 code ch shows (0 shows as a blank; the
// codes 1-31 and 127 as their PC graphic glyphs).
char32_t Cp437ToUnicode(uint8_t ch);
// The same, UTF-8 encoded.
std::string Cp437ToUtf8(uint8_t ch);
// The same appended to out.
void AppendCp437Utf8(std::string& out, uint8_t ch);

// --- Output to a UTF-8 terminal ---------------------------------------------

// Where the text sent so far has left the terminal's escape parser, so that
// a sequence split across two writes is still passed on whole.
struct Utf8OutState {
  using Parser = EscapeState;
  Parser parser = Parser::kGround;
};

// CP437 text as a UTF-8 terminal must get it: bytes 32-126 and the controls
// unchanged, escape sequences unchanged, every other byte (127-255 and DEL
// outside a sequence) as the UTF-8 of its glyph. Bytes are classed by the
// escape tokenizer's screen tables, as the console's own ANSI interpreter
// classes them, so both screens agree on every column.
std::string Cp437ToUtf8Text(std::string_view text, Utf8OutState& state);
// The same appended to out, with no string of its own.
void AppendCp437AsUtf8(std::string& out, std::string_view text,
                       Utf8OutState& state);

// --- Input from a UTF-8 terminal ----------------------------------------------

// Turns UTF-8 as a terminal sends it into CP437 keys, one byte at a time;
// resumable at any byte, so a character may arrive split across reads.
class Utf8KeyDecoder {
 public:
  static constexpr int kNothing = -1;

  // One received byte. Returns the CP437 code of a completed character (an
  // ASCII byte is itself), or kNothing: the byte was taken into a character
  // not yet complete, or dropped. A character without a CP437 glyph in
  // 128-255, an overlong form, a surrogate, a stray continuation byte and a
  // sequence cut short by another byte are dropped whole; the byte that cut
  // it short counts on its own.
  int Feed(uint8_t byte);
  // The keys of these bytes, one CP437 byte each.
  std::string Keys(std::string_view bytes);

  // A character has begun and is not complete.
  bool Pending() const { return need_ != 0; }
  void Reset() { *this = Utf8KeyDecoder(); }

 private:
  int Begin(uint8_t byte);

  char32_t code_ = 0;  // the bits gathered so far
  char32_t least_ = 0; // the smallest code of this length (overlong below)
  int need_ = 0;       // continuation bytes still to come
};

// The code 128-255 whose glyph is c, or -1 when CP437 has none there. The
// control-range glyphs (1-31, 127) never come back as keys.
int UnicodeToCp437Key(char32_t c);

// The one rule for a caller's text: a text prompt or chat takes the CP437
// codes that are characters, 32-126 and 128-255, whether the caller's
// terminal sent CP437 bytes or UTF-8 (which comes in as the CP437 code of
// its character, or not at all); control codes and DEL are no text.
constexpr bool IsTextCode(int code) {
  return code >= 32 && code <= 255 && code != 127;
}

// --- The probe's answer -------------------------------------------------------

// Reads a terminal's cursor-position answer, ESC [ row ; col R, out of the
// bytes it sends, one at a time (resumable). Bytes that turn out to be no
// part of an answer (keys typed meanwhile) are handed back.
class CursorAnswerReader {
 public:
  // One byte. True when it completed an answer (then Row() and Col() hold
  // it). Bytes found to be no answer are appended to other (when given).
  bool Feed(uint8_t byte, std::string* other);
  int Row() const { return row_; }
  int Col() const { return col_; }
  // Hands back the bytes of an answer begun but not finished.
  void Spill(std::string* other);

 private:
  EscapeTokenizer escapes_{EscapeDialect::kKeyboard};
  std::string held_;  // the bytes of the answer so far
  int row_ = 0, col_ = 0;
};

}  // namespace vantrel::detail

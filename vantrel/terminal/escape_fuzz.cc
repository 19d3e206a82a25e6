// Any bytes, split at points the input chooses: the ANSI interpreter, the
// UTF-8 transcoder of the caller's output and the escape tokenizer agree on
// where every sequence begins and ends.
//
// - After every piece the interpreter (with its fast paths for text, plain
//   CSI sequences and digits) and a bare tokenizer stand in the same state,
//   and the transcoder holds a sequence open exactly when they do: it never
//   sees a sequence finished that the interpreter has open, nor the other
//   way round.
// - Byte by byte, the transcoder sends DEL and 128-255 as glyphs exactly
//   where the interpreter shows them (outside a sequence, or a glyph that
//   ends one), and every other byte as it is; what it sends reads back as
//   the same bytes.
// - The same bytes fed whole, in the pieces and one at a time give the same
//   screen, the same UTF-8 and the same local keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/terminal/ansi.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/terminal/escape.h"
#include "vantrel/terminal/keys.h"
#include "vantrel/terminal/screen.h"

using namespace vantrel::detail;

namespace {

// Aborts with the line of the check that failed.
#define Check(ok) ((ok) ? void() : Fail(__LINE__))
[[noreturn]] void Fail(int line) {
  std::fprintf(stderr, "escape_fuzz: the check on line %d failed\n", line);
  std::abort();
}

bool SameScreen(const Screen& a, const Screen& b) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      if (a.Cell(row, col) != b.Cell(row, col)) return false;
  return a.CursorRow() == b.CursorRow() && a.CursorCol() == b.CursorCol() &&
         a.WrapPending() == b.WrapPending();
}

// A sequence is open. The transcoder steps the tokenizer's table without
// counting parameters, so it cannot tell a spoiled sequence from a good one;
// both are open to their final byte all the same.
bool Open(EscapeState state) { return state != EscapeState::kGround; }

// The pieces: sizes 1-32 from a small generator seeded by the input.
std::vector<std::string_view> Pieces(std::string_view bytes, uint32_t seed) {
  std::vector<std::string_view> pieces;
  for (size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    size_t n = 1 + (seed >> 16) % 32;
    n = n < bytes.size() - at ? n : bytes.size() - at;
    pieces.push_back(bytes.substr(at, n));
    at += n;
  }
  return pieces;
}

// The CP437 bytes a UTF-8 text stands for: ASCII as itself, every other
// character the CP437 code of its glyph (U+2302 is DEL).
std::string ReadBack(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    if (lead < 0x80) {
      bytes += static_cast<char>(lead);
      ++i;
      continue;
    }
    const size_t length = lead >= 0xE0 ? 3 : 2;
    Check(i + length <= utf8.size());
    char32_t c = lead & (length == 3 ? 0x0F : 0x1F);
    for (size_t k = 1; k < length; ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    const int code = c == 0x2302 ? 0x7F : UnicodeToCp437Key(c);
    Check(code >= 0);
    bytes += static_cast<char>(code);
    i += length;
  }
  return bytes;
}

std::vector<Key> Keys(const std::vector<std::string_view>& pieces) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (std::string_view piece : pieces) {
    decoder.Feed(std::string(piece), 0);
    for (Key key = decoder.Next(); key; key = decoder.Next()) keys.push_back(key);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                               size - 1);
  const std::vector<std::string_view> pieces = Pieces(bytes, data[0]);

  // In pieces: the three agree on the state at every split.
  Screen screen;
  AnsiInterpreter ansi(screen);
  Utf8OutState out;
  EscapeTokenizer tokenizer;
  std::string utf8;
  for (std::string_view piece : pieces) {
    ansi.Feed(piece.data(), piece.size());
    AppendCp437AsUtf8(utf8, piece, out);
    for (char c : piece) tokenizer.Feed(static_cast<uint8_t>(c));
    Check(ansi.CurrentState() == tokenizer.State());
    Check(Open(out.parser) == Open(ansi.CurrentState()));
  }

  // Byte by byte: a glyph exactly where the interpreter shows one.
  Screen single;
  AnsiInterpreter bytewise(single);
  Utf8OutState byteOut;
  std::string byteUtf8;
  for (char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    const bool inSequence = bytewise.CurrentState() != EscapeState::kGround;
    bytewise.Feed(&c, 1);
    std::string one = Cp437ToUtf8Text(std::string_view(&c, 1), byteOut);
    const bool shown = byte >= 0x80 || (byte == 0x7F && !inSequence);
    Check(shown ? one == Cp437ToUtf8(byte) : one == std::string(1, c));
    Check(Open(byteOut.parser) == Open(bytewise.CurrentState()));
    byteUtf8 += one;
  }

  Utf8OutState wholeOut;
  Check(Cp437ToUtf8Text(bytes, wholeOut) == utf8);
  Check(byteUtf8 == utf8);
  Check(ReadBack(utf8) == bytes);

  Screen whole;
  AnsiInterpreter once(whole);
  once.Feed(bytes.data(), bytes.size());
  Check(SameScreen(screen, whole) && SameScreen(single, whole));

  // Keys: the same whatever the split.
  Check(Keys(pieces) == Keys({bytes}));
  return 0;
}

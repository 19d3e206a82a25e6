#include "vantrel/terminal/ansi.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <cstring>

#include "vantrel/terminal/screen.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vantrel::detail {

namespace {

// ANSI colour numbers 0-7 (black red green yellow blue magenta cyan white)
// to PC colour numbers.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// A CSI final byte with the procedure that acts on it.
struct AnsiInterpreter::CsiHandler {
  uint8_t final;
  bool privateOk;  // also acts when a private marker (e.g. '?') was given
  void (AnsiInterpreter::*run)();
};

namespace {
using A = AnsiInterpreter;
}

void AnsiInterpreter::Reset() {
  escapes_.Reset();
  escapes_.Sequence().Clear();
  savedRow_ = savedCol_ = 1;
  TakeAttr(screen_.CurrentAttr());
}

void AnsiInterpreter::SetAttr(uint8_t attr) {
  TakeAttr(attr);
  screen_.SetCurrentAttr(attr);
}

namespace {

// The end of the run of bytes 0x20-0xFF that starts at text: sixteen bytes
// at a time with the vector unit where it is sure to be there, else eight
// in a word, while no byte of them is below 0x20; then one at a time.
const uint8_t* TextRunEnd(const uint8_t* text, const uint8_t* end) {
#ifdef __SSE2__
  const __m128i controlMax = _mm_set1_epi8(0x1F);
  while (end - text >= 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // A byte is a control when the larger of it and 0x1F is 0x1F.
    const unsigned controls = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_max_epu8(bytes, controlMax), controlMax)));
    if (controls != 0) return text + __builtin_ctz(controls);
    text += 16;
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  while (end - text >= 8) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    // Nonzero when some byte is below 0x20 (bytes of 0x80 and up never
    // count: their high bit is cleared by ~word).
    if (((word - kOnes * 0x20) & ~word & kHigh) != 0) break;
    text += 8;
  }
  while (text < end && *text >= 0x20) ++text;
  return text;
}

}  // namespace

void AnsiInterpreter::Feed(const char* data, size_t size) {
  const uint8_t* at = reinterpret_cast<const uint8_t*>(data);
  const uint8_t* const end = at + size;
  EscapeSequence& seq = escapes_.Sequence();
  // The state is kept here and taken back from the tokenizer after each
  // byte it steps; nothing else changes it.
  State state = escapes_.State();
  while (at < end) {
    if (state == State::kGround) {
      if (*at >= 0x20) {
        // A run of text in ground state: every byte of it prints.
        const uint8_t* runEnd = TextRunEnd(at + 1, end);
        screen_.PrintRun(at, static_cast<size_t>(runEnd - at));
        at = runEnd;
        continue;
      }
      // The common controls of text and art, without the tables.
      if (*at == 0x1B) {
        const uint8_t* after = PlainCsi(at, end);
        if (after != nullptr) {
          at = after;
          continue;
        }
      } else if (*at == '\r') {
        screen_.CarriageReturn();
        ++at;
        continue;
      } else if (*at == '\n') {
        screen_.LineFeed();
        ++at;
        continue;
      }
    } else if (state == State::kCsiParam &&
               static_cast<unsigned>(*at - '0') <= 9u && seq.count != 0) {
      // A digit of a parameter already started: the common case, inline.
      int& value = seq.params[seq.count - 1];
      value = value * 10 + (*at++ - '0');
      if (value > kMaxParamValue) {
        state = State::kCsiIgnore;
        escapes_.SetState(state);
      }
      continue;
    }
    const EscapeToken token = escapes_.Step(kScreenEscapes, *at++);
    state = escapes_.State();
    if (token.kind != EscapeToken::Kind::kPart) Perform(token);
  }
}

const uint8_t* AnsiInterpreter::PlainCsi(const uint8_t* at,
                                         const uint8_t* end) {
  // ESC [, digits and ';' only, a final byte, all within these bytes and
  // the values in range: what the tokenizer would do, in one go. Anything
  // else goes byte by byte.
  if (end - at < 3 || at[1] != '[') return nullptr;
  // Parsed straight into the tokenizer's sequence: nothing else uses it in
  // ground state, and a sequence left to the tokenizer starts it afresh.
  EscapeSequence& seq = escapes_.Sequence();
  int count = 0, value = 0;
  bool started = false;  // a parameter is open (a digit or ';' came)
  for (const uint8_t* p = at + 2; p < end; ++p) {
    const unsigned byte = *p;
    if (byte - '0' <= 9u) {
      value = value * 10 + static_cast<int>(byte - '0');
      if (value > kMaxParamValue) return nullptr;
      started = true;
    } else if (byte == ';') {
      if (count == kMaxParams - 1) return nullptr;
      seq.params[count++] = value;
      value = 0;
      started = true;
    } else if (byte >= 0x40 && byte <= 0x7E) {
      if (started) seq.params[count++] = value;
      seq.Clear();
      seq.count = count;
      DispatchCsi(static_cast<uint8_t>(byte));
      return p + 1;
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

void AnsiInterpreter::Perform(EscapeToken token) {
  using Kind = EscapeToken::Kind;
  switch (token.kind) {
    case Kind::kPart:
    case Kind::kDropped:
      break;
    case Kind::kText:
      Print(token.byte);
      break;
    case Kind::kControl:
      Execute(token.byte);
      break;
    case Kind::kEscFinal:
      DispatchEscape(token.byte);
      break;
    case Kind::kSequence:
      DispatchCsi(token.byte);
      break;
  }
}

void AnsiInterpreter::Execute(uint8_t byte) {
  switch (byte) {
    case 8:
      screen_.Backspace();
      break;
    case 9:
      screen_.Tab();
      break;
    case 10:
      screen_.LineFeed();
      break;
    case 12:
      screen_.Clear();
      break;
    case 13:
      screen_.CarriageReturn();
      break;
    default:
      // BEL is silent locally; other controls (glyphs in some art) are
      // dropped rather than guessed at.
      break;
  }
}

void AnsiInterpreter::Print(uint8_t byte) {
  screen_.Print(byte);
}

void AnsiInterpreter::DispatchEscape(uint8_t final) {
  // Character-set choices and the like.
  if (escapes_.Sequence().intermediates != 0) return;
  if (final == '7') SaveCursor();
  if (final == '8') RestoreCursor();
}

void AnsiInterpreter::DispatchCsi(uint8_t final) {
  static constexpr CsiHandler kHandlers[] = {
      {'A', false, &A::CursorUp},
      {'B', false, &A::CursorDown},
      {'C', false, &A::CursorForward},
      {'D', false, &A::CursorBack},
      {'G', false, &A::CursorColumn},
      {'H', false, &A::CursorPosition},
      {'J', false, &A::EraseDisplay},
      {'K', false, &A::EraseLine},
      {'d', false, &A::CursorRowAbsolute},
      {'f', false, &A::CursorPosition},
      {'h', true, &A::SetMode},
      {'l', true, &A::ResetMode},
      {'m', false, &A::SelectRendition},
      {'n', false, &A::Ignore},
      {'s', false, &A::SaveCursor},
      {'u', false, &A::RestoreCursor},
  };
  // The same indexed by final byte (0x40-0x7E); no procedure: no effect.
  constexpr int kFirst = 0x40, kCount = 0x7F - 0x40;
  static constexpr auto kByFinal = [] {
    std::array<CsiHandler, kCount> table{};
    for (const CsiHandler& h : kHandlers) table[h.final - kFirst] = h;
    return table;
  }();
  const EscapeSequence& seq = escapes_.Sequence();
  if (seq.intermediates != 0) return;
  if (final < kFirst || final >= kFirst + kCount) return;
  const CsiHandler& handler = kByFinal[final - kFirst];
  if (handler.run == nullptr) return;
  if (seq.privateMarker != 0 && !handler.privateOk) return;
  (this->*(handler.run))();
}

void AnsiInterpreter::CursorUp() {
  screen_.MoveCursor(screen_.CursorRow() - Param(0, 1), screen_.CursorCol());
}

void AnsiInterpreter::CursorDown() {
  screen_.MoveCursor(screen_.CursorRow() + Param(0, 1), screen_.CursorCol());
}

void AnsiInterpreter::CursorForward() {
  screen_.MoveCursor(screen_.CursorRow(), screen_.CursorCol() + Param(0, 1));
}

void AnsiInterpreter::CursorBack() {
  screen_.MoveCursor(screen_.CursorRow(), screen_.CursorCol() - Param(0, 1));
}

void AnsiInterpreter::CursorColumn() {
  screen_.MoveCursor(screen_.CursorRow(), Param(0, 1));
}

void AnsiInterpreter::CursorRowAbsolute() {
  screen_.MoveCursor(Param(0, 1), screen_.CursorCol());
}

void AnsiInterpreter::CursorPosition() {
  screen_.MoveCursor(Param(0, 1), Param(1, 1));
}

void AnsiInterpreter::EraseDisplay() {
  int row = screen_.CursorRow(), col = screen_.CursorCol();
  switch (Param(0, 0)) {
    case 0:
      screen_.EraseInRow(row, col, kScreenCols);
      screen_.EraseRows(row + 1, kScreenRows);
      screen_.MoveCursor(row, col);  // cancels a pending wrap
      break;
    case 1:
      screen_.EraseRows(1, row - 1);
      screen_.EraseInRow(row, 1, col);
      screen_.MoveCursor(row, col);
      break;
    case 2:
      screen_.Clear();  // and home, as the PC console driver does
      break;
  }
}

void AnsiInterpreter::EraseLine() {
  int row = screen_.CursorRow(), col = screen_.CursorCol();
  switch (Param(0, 0)) {
    case 0:
      screen_.EraseInRow(row, col, kScreenCols);
      break;
    case 1:
      screen_.EraseInRow(row, 1, col);
      break;
    case 2:
      screen_.EraseInRow(row, 1, kScreenCols);
      break;
    default:
      return;
  }
  screen_.MoveCursor(row, col);
}

void AnsiInterpreter::SetMode() {
  const EscapeSequence& seq = escapes_.Sequence();
  if (seq.privateMarker == '?' && seq.count == 1 && seq.params[0] == 25)
    screen_.SetCursorVisible(true);
}

void AnsiInterpreter::ResetMode() {
  const EscapeSequence& seq = escapes_.Sequence();
  if (seq.privateMarker == '?' && seq.count == 1 && seq.params[0] == 25)
    screen_.SetCursorVisible(false);
}

void AnsiInterpreter::SelectRendition() {
  const EscapeSequence& seq = escapes_.Sequence();
  int count = std::max(seq.count, 1);  // ESC[m is ESC[0m
  for (int i = 0; i < count; ++i) {
    int p = i < seq.count ? seq.params[i] : 0;
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5 || p == 6) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      fg_ = kAnsiToPc[p - 30];
    } else if (p == 39) {
      fg_ = 7;
    } else if (p >= 40 && p <= 47) {
      bg_ = kAnsiToPc[p - 40];
    } else if (p == 49) {
      bg_ = 0;
    } else if (p >= 90 && p <= 97) {  // bright foregrounds
      fg_ = kAnsiToPc[p - 90];
      bold_ = true;
    } else if (p >= 100 && p <= 107) {  // no bright backgrounds here
      bg_ = kAnsiToPc[p - 100];
    }
  }
  ApplyRendition();
}

void AnsiInterpreter::SaveCursor() {
  savedRow_ = screen_.CursorRow();
  savedCol_ = screen_.CursorCol();
}

void AnsiInterpreter::RestoreCursor() {
  screen_.MoveCursor(savedRow_, savedCol_);
}

void AnsiInterpreter::TakeAttr(uint8_t attr) {
  fg_ = attr & 7;
  bold_ = (attr & 8) != 0;
  bg_ = (attr >> 4) & 7;
  blink_ = (attr & 0x80) != 0;
  reverse_ = false;
}

void AnsiInterpreter::ApplyRendition() {
  uint8_t fore = reverse_ ? bg_ : fg_;
  uint8_t back = reverse_ ? fg_ : bg_;
  screen_.SetCurrentAttr(static_cast<uint8_t>((blink_ ? 0x80 : 0) |
                                              back << 4 | fore |
                                              (bold_ ? 8 : 0)));
}

}  // namespace vantrel::detail

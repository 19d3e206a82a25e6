// The ANSI interpreter of the local console: bytes in, changes to a Screen.
//
// It reads what the door writes and what ANSI art files hold: cursor
// placement and moves, save and restore, erase in display and line, colours
// (SGR in PC colour order), cursor visibility; CR, LF, BS, TAB and FF. Other
// sequences are consumed without effect. Sequences are told by the escape
// tokenizer (escape.h), resumable, so a sequence may be split across any
// number of Feed calls; a sequence with too many or too large parameters is
// discarded whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vantrel/terminal/escape.h"

namespace vantrel::detail {

class Screen;

class AnsiInterpreter {
 public:
  using State = EscapeState;
  static constexpr int kMaxParams = EscapeSequence::kMaxParams;
  static constexpr int kMaxParamValue = EscapeSequence::kMaxParamValue;

  explicit AnsiInterpreter(Screen& screen) : screen_(screen) { Reset(); }

  void Feed(const char* data, size_t size);
  void Feed(const std::string& bytes) { Feed(bytes.data(), bytes.size()); }

  // Ground state, saved cursor at home; colours follow the screen's.
  void Reset();

  // The colour of what comes next (a PC attribute), as the BIOS-style
  // colour call sets it: the interpreter is the one writer of the screen's
  // colour, so its SGR goes on from this.
  void SetAttr(uint8_t attr);

  State CurrentState() const { return escapes_.State(); }

 private:
  struct CsiHandler;

  // A whole plain CSI sequence at ESC, acted on; the byte after it, or
  // nullptr (nothing done) when the bytes are anything else.
  const uint8_t* PlainCsi(const uint8_t* at, const uint8_t* end);
  void Perform(EscapeToken token);
  void Execute(uint8_t byte);
  void Print(uint8_t byte);
  void DispatchEscape(uint8_t final);
  void DispatchCsi(uint8_t final);
  int Param(int index, int fallback) const {  // 0 and missing give fallback
    return escapes_.Sequence().Param(index, fallback);
  }

  // The sequences, one procedure per final byte.
  void CursorUp();
  void CursorDown();
  void CursorForward();
  void CursorBack();
  void CursorColumn();
  void CursorRowAbsolute();
  void CursorPosition();
  void EraseDisplay();
  void EraseLine();
  void SetMode();
  void ResetMode();
  void SelectRendition();
  void SaveCursor();
  void RestoreCursor();
  void Ignore() {}

  // Colours kept as ANSI sees them, so that reverse and bold can be undone.
  void TakeAttr(uint8_t attr);  // the colours of a PC attribute
  void ApplyRendition();

  Screen& screen_;
  EscapeTokenizer escapes_;  // the sequence being read and what it holds

  uint8_t fg_ = 7, bg_ = 0;  // PC colours 0-7
  bool bold_ = false, blink_ = false, reverse_ = false;

  int savedRow_ = 1, savedCol_ = 1;
};

}  // namespace vantrel::detail

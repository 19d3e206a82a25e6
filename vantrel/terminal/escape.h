// The escape tokenizer: where an ANSI escape sequence begins and ends, for
// everything that reads a terminal's bytes. The screen's interpreter, the
// UTF-8 transcoder of the caller's output, both key decoders and the
// cursor-answer reader all step this one machine, so that none of them
// sees a sequence whole where another sees it split.
//
// A state machine after the DEC parser diagram, built from tables of byte
// ranges (per state an action and a next state), resumable at any byte. In
// every state but ground, C0 controls act without ending the sequence, CAN
// and SUB cancel it, ESC starts a new one, DEL is ignored and a byte of
// 128-255 (a CP437 glyph) ends it and is text. Too many or too large
// parameters, or bytes no sequence of ours holds, spoil a sequence: it is
// still read to its final byte, which then does nothing.
//
// Two dialects of one grammar: what a screen is sent, and what a keyboard
// sends, where ESC O opens a sequence with parameters (application keys),
// ESC [ [ takes one more byte (the Linux console's F1-F5) and ESC with any
// other printable byte is one key (Alt and that byte).
#pragma once

#include <array>
#include <cstdint>

namespace vantrel::detail {

enum class EscapeState : uint8_t {
  kGround,
  kEscape,
  kEscapeIntermediate,
  kCsiEntry,
  kCsiParam,
  kCsiIntermediate,
  kCsiIgnore,
  kFunctionKey,  // ESC [ [ from a keyboard: one byte follows
};
inline constexpr int kEscapeStates = 8;

enum class EscapeDialect : uint8_t { kScreen, kKeyboard };

// What a byte does in the state it meets.
enum class EscapeAction : uint8_t {
  kNone,     // nothing (taken into the sequence, or ignored in it)
  kPrint,    // text
  kExecute,  // a control
  kClear,    // a sequence begins: forget what was collected
  kSs3,      // ESC O from a keyboard: as kClear, the sequence is SS3
  kFunctionKey,  // ESC [ [ from a keyboard: the sequence is one byte more
  kCollect,  // intermediate byte
  kParam,    // digit, ';' or private marker
  kEscDispatch,
  kCsiDispatch,
  kDrop,     // the final byte of a spoiled sequence
  kAbort,    // a glyph that ends the sequence: text
};

struct EscapeCell {
  EscapeAction action;
  EscapeState next;
};
using EscapeTable = std::array<std::array<EscapeCell, 256>, kEscapeStates>;

extern const EscapeTable kScreenEscapes;
extern const EscapeTable kKeyboardEscapes;

// What the last sequence held, read when it is finished.
struct EscapeSequence {
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;
  enum class Introducer : uint8_t { kCsi, kSs3, kFunctionKey };

  int params[kMaxParams] = {};
  int count = 0;                 // parameters started so far
  uint8_t privateMarker = 0;     // '?', '=', '<' or '>' after the CSI, else 0
  uint8_t intermediate = 0;      // the last intermediate byte
  int intermediates = 0;
  Introducer introducer = Introducer::kCsi;

  // Parameter index; 0 and missing give fallback.
  int Param(int index, int fallback) const {
    return index >= count || params[index] == 0 ? fallback : params[index];
  }
  // Nothing but digits and ';' between the introducer and the final.
  bool Plain() const { return privateMarker == 0 && intermediates == 0; }
  void Clear() {
    count = 0;
    privateMarker = intermediate = 0;
    intermediates = 0;
    introducer = Introducer::kCsi;
  }
  // A digit, ';' or private marker; false when the sequence is spoiled.
  bool AddParamByte(uint8_t byte) {
    if (byte >= '<' && byte <= '?') {  // only ever first, by the tables
      privateMarker = byte;
      return true;
    }
    if (count == 0) {
      count = 1;
      params[0] = 0;
    }
    if (byte == ';') {
      if (count == kMaxParams) return false;
      params[count++] = 0;
      return true;
    }
    int& value = params[count - 1];
    value = value * 10 + (byte - '0');
    return value <= kMaxParamValue;
  }
};

// One byte's meaning once tokenized.
struct EscapeToken {
  enum class Kind : uint8_t {
    kPart,      // taken into a sequence not yet finished (or ignored in it)
    kText,      // a byte shown as it is (a glyph that ended a sequence too)
    kControl,   // a C0 control or, inside a sequence, DEL
    kEscFinal,  // ESC and a final byte (with intermediates)
    kSequence,  // a CSI sequence (from a keyboard also SS3 and ESC [ [ x)
    kDropped,   // the final byte of a spoiled sequence
  };
  Kind kind;
  uint8_t byte;
};

class EscapeTokenizer {
 public:
  explicit EscapeTokenizer(EscapeDialect dialect = EscapeDialect::kScreen)
      : table_(dialect == EscapeDialect::kScreen ? &kScreenEscapes
                                                 : &kKeyboardEscapes) {}

  EscapeToken Feed(uint8_t byte) { return Step(*table_, byte); }

  // Feed by the given dialect's table (the one it was made with), for a
  // reader whose table is known where it is compiled.
  EscapeToken Step(const EscapeTable& table, uint8_t byte) {
    using Kind = EscapeToken::Kind;
    const EscapeCell& cell = table[static_cast<int>(state_)][byte];
    state_ = cell.next;
    switch (cell.action) {
      case EscapeAction::kNone:
        return {Kind::kPart, byte};
      case EscapeAction::kPrint:
      case EscapeAction::kAbort:
        return {Kind::kText, byte};
      case EscapeAction::kExecute:
        return {Kind::kControl, byte};
      case EscapeAction::kClear:
        seq_.Clear();
        return {Kind::kPart, byte};
      case EscapeAction::kSs3:
        seq_.Clear();
        seq_.introducer = EscapeSequence::Introducer::kSs3;
        return {Kind::kPart, byte};
      case EscapeAction::kCollect:
        seq_.intermediate = byte;
        ++seq_.intermediates;
        return {Kind::kPart, byte};
      case EscapeAction::kParam:
        if (!seq_.AddParamByte(byte)) state_ = EscapeState::kCsiIgnore;
        return {Kind::kPart, byte};
      case EscapeAction::kEscDispatch:
        return {Kind::kEscFinal, byte};
      case EscapeAction::kFunctionKey:
        seq_.introducer = EscapeSequence::Introducer::kFunctionKey;
        return {Kind::kPart, byte};
      case EscapeAction::kCsiDispatch:
        return {Kind::kSequence, byte};
      case EscapeAction::kDrop:
        return {Kind::kDropped, byte};
    }
    return {Kind::kPart, byte};
  }

  EscapeState State() const { return state_; }
  bool InSequence() const { return state_ != EscapeState::kGround; }
  // Back to ground: what was begun is forgotten.
  void Reset() { state_ = EscapeState::kGround; }
  // For a reader that took a whole sequence in one go (the interpreter's
  // fast path) and fills Sequence() itself.
  void SetState(EscapeState state) { state_ = state; }

  const EscapeSequence& Sequence() const { return seq_; }
  EscapeSequence& Sequence() { return seq_; }

 private:
  const EscapeTable* table_;
  EscapeState state_ = EscapeState::kGround;
  EscapeSequence seq_;
};

}  // namespace vantrel::detail

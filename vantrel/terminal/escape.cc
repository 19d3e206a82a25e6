#include "vantrel/terminal/escape.h"

#include <cstddef>

namespace vantrel::detail {

namespace {

using State = EscapeState;
using Action = EscapeAction;
constexpr Action kNone = Action::kNone, kPrint = Action::kPrint,
                 kExecute = Action::kExecute, kClear = Action::kClear,
                 kCollect = Action::kCollect, kParam = Action::kParam,
                 kEsc = Action::kEscDispatch, kCsi = Action::kCsiDispatch,
                 kDrop = Action::kDrop, kAbort = Action::kAbort;

struct Range {
  uint8_t lo, hi;
  Action action;
  State next;
};

// "The state it was in", for the ranges that apply in every state.
constexpr State kStay = static_cast<State>(255);

// Per state, byte ranges with an action and the next state; later ranges
// override earlier ones. Applied to every state but ground first.
constexpr Range kAnywhere[] = {
    {0x00, 0x1F, kExecute, kStay},       {0x18, 0x18, kNone, State::kGround},
    {0x1A, 0x1A, kNone, State::kGround}, {0x1B, 0x1B, kClear, State::kEscape},
    {0x7F, 0x7F, kNone, kStay},          {0x80, 0xFF, kAbort, State::kGround},
};

constexpr Range kGround[] = {
    {0x00, 0x1F, kExecute, State::kGround},
    {0x1B, 0x1B, kClear, State::kEscape},
    {0x20, 0xFF, kPrint, State::kGround},
};
constexpr Range kEscape[] = {
    {0x20, 0x2F, kCollect, State::kEscapeIntermediate},
    {0x30, 0x7E, kEsc, State::kGround},
    {0x5B, 0x5B, kClear, State::kCsiEntry},
};
constexpr Range kEscapeIntermediate[] = {
    {0x20, 0x2F, kCollect, State::kEscapeIntermediate},
    {0x30, 0x7E, kEsc, State::kGround},
};
constexpr Range kCsiEntry[] = {
    {0x20, 0x2F, kCollect, State::kCsiIntermediate},
    {0x30, 0x39, kParam, State::kCsiParam},
    {0x3A, 0x3A, kNone, State::kCsiIgnore},
    {0x3B, 0x3F, kParam, State::kCsiParam},
    {0x40, 0x7E, kCsi, State::kGround},
};
constexpr Range kCsiParam[] = {
    {0x20, 0x2F, kCollect, State::kCsiIntermediate},
    {0x30, 0x39, kParam, State::kCsiParam},
    {0x3A, 0x3A, kNone, State::kCsiIgnore},
    {0x3B, 0x3B, kParam, State::kCsiParam},
    {0x3C, 0x3F, kNone, State::kCsiIgnore},
    {0x40, 0x7E, kCsi, State::kGround},
};
constexpr Range kCsiIntermediate[] = {
    {0x20, 0x2F, kCollect, State::kCsiIntermediate},
    {0x30, 0x3F, kNone, State::kCsiIgnore},
    {0x40, 0x7E, kCsi, State::kGround},
};
constexpr Range kCsiIgnore[] = {
    {0x20, 0x3F, kNone, State::kCsiIgnore},
    {0x40, 0x7E, kDrop, State::kGround},
};
// Never reached on a screen's bytes.
constexpr Range kNoFunctionKey[] = {
    {0x00, 0xFF, kNone, State::kGround},
};

// What a keyboard sends differently. After ESC: O opens a sequence (SS3,
// with parameters as xterm sends modified keys), any other printable byte
// is a key of its own (no intermediates). After ESC [: a second [ means one
// byte more.
constexpr Range kKeyEscape[] = {
    {0x20, 0x7E, kEsc, State::kGround},
    {0x5B, 0x5B, kClear, State::kCsiEntry},
    {0x4F, 0x4F, Action::kSs3, State::kCsiEntry},
};
constexpr Range kKeyCsiEntry[] = {
    {0x5B, 0x5B, Action::kFunctionKey, State::kFunctionKey},
};
constexpr Range kKeyFunctionKey[] = {
    {0x20, 0x7E, kCsi, State::kGround},
};

using Row = std::array<EscapeCell, 256>;

template <std::size_t N>
constexpr void Apply(Row& row, State self, const Range (&ranges)[N]) {
  for (const Range& r : ranges)
    for (int b = r.lo; b <= r.hi; ++b)
      row[b] = {r.action, r.next == kStay ? self : r.next};
}

template <std::size_t N>
constexpr Row Build(State self, const Range (&ranges)[N]) {
  Row row{};
  if (self != State::kGround) Apply(row, self, kAnywhere);
  Apply(row, self, ranges);
  return row;
}

constexpr EscapeTable BuildScreen() {
  return {
      Build(State::kGround, kGround),
      Build(State::kEscape, kEscape),
      Build(State::kEscapeIntermediate, kEscapeIntermediate),
      Build(State::kCsiEntry, kCsiEntry),
      Build(State::kCsiParam, kCsiParam),
      Build(State::kCsiIntermediate, kCsiIntermediate),
      Build(State::kCsiIgnore, kCsiIgnore),
      Build(State::kGround, kNoFunctionKey),
  };
}

constexpr EscapeTable BuildKeyboard() {
  EscapeTable table = BuildScreen();
  auto row = [&table](State s) -> Row& {
    return table[static_cast<std::size_t>(s)];
  };
  Apply(row(State::kEscape), State::kEscape, kKeyEscape);
  Apply(row(State::kCsiEntry), State::kCsiEntry, kKeyCsiEntry);
  row(State::kFunctionKey) = Build(State::kFunctionKey, kKeyFunctionKey);
  return table;
}

// Indexed by state, in its order.
static_assert(static_cast<int>(State::kFunctionKey) == kEscapeStates - 1);

}  // namespace

constexpr EscapeTable kScreenEscapes = BuildScreen();
constexpr EscapeTable kKeyboardEscapes = BuildKeyboard();

}  // namespace vantrel::detail

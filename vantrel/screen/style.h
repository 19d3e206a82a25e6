// The screen's vocabulary, door.h's own for the layers under it: the PC
// colours, how a text is shown, boxes and lines. door.h stays the one
// header a door includes (and the only one installed), and no layer may
// include it, so these are its twins, member for member, in the same
// order; door.cc hands one to the other. Lines add what door.h says in
// numbers: their joins, style and direction as enums.
#pragma once

#include <string>

namespace vantrel::detail {

// The sixteen PC colours. Backgrounds use the first eight.
enum Colour : int {
  Black = 0,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

// Letter case applied to a text before it is shown (door.h's Case, in the
// same order).
enum class LetterCase { AsGiven, Upper, Lower };

// How DisplayText shows a text.
struct Style {
  int fg = White;        // foreground 0..15 (others: white)
  int bg = Black;        // background 0..7 (others: black)
  int row = 0;           // 1..23; 0: the tracked cursor's row
  int col = 0;           // 1..80; 0: the tracked cursor's column
  bool newLine = false;  // CR LF after the text
  bool centre = false;   // centred on its row (texts up to 80 columns)
  bool markup = false;   // colour markers in the text take effect
  bool blink = false;    // the whole text blinks
  bool beep = false;     // the caller's terminal beeps after the text
  LetterCase letterCase = LetterCase::AsGiven;
};

// The four PC frame styles of a box.
enum class Frame {
  Single = 1,
  Double = 2,
  DoubleSides = 3,
  DoubleTopBottom = 4
};

// BoxOptions::shadow for a box without one.
constexpr int NoShadow = -1;

struct BoxOptions {
  int top = 1, left = 1, bottom = 23, right = 80;
  Frame frame = Frame::Single;
  int borderFg = White, borderBg = Black;
  int fillFg = White, fillBg = Black;  // both Black: the inside is left alone
  char fill = ' ';
  int shadow = Black;  // the shadow's background 0..7; anything else: none
  std::string title;   // centred in the top edge, when it fits
  int titleFg = White, titleBg = Black;
};

// The box side a line's ends meet.
enum class LineJoin { None = 0, Single = 1, Double = 2 };
// The line itself.
enum class LineStyle { Single = 1, Double = 2 };
enum class LineDirection { Horizontal, Vertical };

struct LineOptions {
  int row = 1, col = 1;
  int length = 80;
  LineDirection direction = LineDirection::Horizontal;
  LineJoin joins = LineJoin::None;
  LineStyle style = LineStyle::Single;
  int fg = White, bg = Black;
  bool corners = false;  // each end the joint its neighbours call for
};

}  // namespace vantrel::detail

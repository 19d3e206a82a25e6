// Separator lines that join the sides of a box at their ends and turn into
// crossing characters where they meet a line already on the screen (the
// local screen serves as the model of the caller's).
#include "vantrel/screen/lines.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace {

struct LineSet {
  uint8_t line, first, last;  // the line and its two end joins
};

struct LineChars {
  int16_t joinStyle, lineStyle;
  LineSet horizontal, vertical;
};

// By the box side style the ends meet (0 none, 1 single, 2 double) and the
// line's own style (1 single, 2 double).
constexpr LineChars kLineChars[] = {
    {0, 1, {196, 196, 196}, {179, 179, 179}},
    {0, 2, {205, 205, 205}, {186, 186, 186}},
    {1, 2, {205, 198, 181}, {186, 210, 208}},
    {2, 1, {196, 199, 182}, {179, 209, 207}},
    {2, 2, {205, 204, 185}, {186, 203, 202}},
};
constexpr LineChars kSingleOnSingle = {1, 1, {196, 195, 180}, {179, 194, 193}};

const LineChars& CharsFor(int16_t joinStyle, int16_t lineStyle) {
  for (const LineChars& c : kLineChars)
    if (c.joinStyle == joinStyle && c.lineStyle == lineStyle) return c;
  return kSingleOnSingle;
}

constexpr uint8_t kDoubleVertical = 186, kDoubleHorizontal = 205;

// What a line becomes where it passes over a line of the other direction.
struct Crossing {
  bool horizontal;  // the line being drawn is horizontal
  uint8_t under;    // the character already on the screen
  uint8_t single, twin;  // the crossing for a single or a double line
};
constexpr Crossing kCrossings[] = {
    {true, 186, 215, 206},
    {true, 179, 197, 216},
    {false, 205, 216, 206},
    {false, 196, 197, 215},
};

uint8_t CellChar(uint8_t under, bool horizontal, bool doubleLine,
                 uint8_t line) {
  for (const Crossing& c : kCrossings)
    if (c.horizontal == horizontal && c.under == under)
      return doubleLine ? c.twin : c.single;
  return line;
}

// The cells of the line from (row, col), one step at a time in its direction.
std::string Build(int16_t row, int16_t col, int16_t length, bool horizontal,
                  const LineSet& set, bool doubleLine, int16_t joinStyle) {
  std::string cells;
  for (int i = 0; i < length; ++i) {
    int r = horizontal ? row : row + i;
    int c = horizontal ? col + i : col;
    uint8_t under = static_cast<uint8_t>(console::ReadCell(r, c) & 0xFF);
    cells += static_cast<char>(CellChar(under, horizontal, doubleLine, set.line));
  }
  if (joinStyle != 0 && !cells.empty()) {
    cells.front() = static_cast<char>(set.first);
    cells.back() = static_cast<char>(set.last);
  }
  return cells;
}

}  // namespace

void DrawLine(int16_t& row, int16_t& col, int16_t& length,
              const std::string& direction, int16_t joinStyle,
              int16_t lineStyle, int16_t fg, int16_t bg) {
  At(LocDrawLine);
  const int16_t savedRow = Session.CursorRow;
  const int16_t savedCol = Session.CursorCol;
  length = std::max<int16_t>(length, 2);
  row = std::clamp<int16_t>(row, 1, 22);
  col = std::clamp<int16_t>(col, 1, 80);

  const std::string dir = Upper(direction);
  if (dir != "H" && dir != "V") {
    NewLines(1);
    DisplayText("Invalid Direction! Must be H or V string variable.", 12, 0, 1,
                0, 0, 0, 1, 1, 0, 0);
    return;
  }

  const LineChars& chars = CharsFor(joinStyle, lineStyle);
  if (dir == "H") {
    if (col + length > 80) length = static_cast<int16_t>(80 - col);
    const bool doubleLine = chars.horizontal.line == kDoubleHorizontal;
    std::string cells =
        Build(row, col, length, true, chars.horizontal, doubleLine, joinStyle);
    if (!cells.empty()) DisplayText(cells, fg, bg, 0, 0, row, col, 0, 0, 0, 0);
  } else {
    if (row + length > 23) length = static_cast<int16_t>(23 - row);
    const bool doubleLine = chars.vertical.line == kDoubleVertical;
    std::string cells =
        Build(row, col, length, false, chars.vertical, doubleLine, joinStyle);
    for (size_t i = 0; i < cells.size(); ++i)
      DisplayText(cells.substr(i, 1), fg, bg, 0, 0,
                  static_cast<int16_t>(row + i), col, 0, 0, 0, 0);
  }
  DisplayText("", 15, 0, 0, 0, savedRow, savedCol, 0, 0, 0, 0);
}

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
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

namespace {

struct LineSet {
  uint8_t line, first, last;  // the line and its two end joins
};

struct LineChars {
  LineJoin joins;
  LineStyle style;
  LineSet horizontal, vertical;
};

// By the box side the ends meet and the line's own style; any other pair
// (values cast in from outside the enums too) is single on single.
constexpr LineChars kLineChars[] = {
    {LineJoin::None, LineStyle::Single, {196, 196, 196}, {179, 179, 179}},
    {LineJoin::None, LineStyle::Double, {205, 205, 205}, {186, 186, 186}},
    {LineJoin::Single, LineStyle::Double, {205, 198, 181}, {186, 210, 208}},
    {LineJoin::Double, LineStyle::Single, {196, 199, 182}, {179, 209, 207}},
    {LineJoin::Double, LineStyle::Double, {205, 204, 185}, {186, 203, 202}},
};
constexpr LineChars kSingleOnSingle = {
    LineJoin::Single, LineStyle::Single, {196, 195, 180}, {179, 194, 193}};

const LineChars& CharsFor(LineJoin joins, LineStyle style) {
  for (const LineChars& c : kLineChars)
    if (c.joins == joins && c.style == style) return c;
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
std::string Build(int row, int col, int length, bool horizontal,
                  const LineSet& set, bool doubleLine, LineJoin joins) {
  std::string cells;
  for (int i = 0; i < length; ++i) {
    int r = horizontal ? row : row + i;
    int c = horizontal ? col + i : col;
    uint8_t under = static_cast<uint8_t>(console::ReadCell(r, c) & 0xFF);
    cells += static_cast<char>(CellChar(under, horizontal, doubleLine, set.line));
  }
  if (joins != LineJoin::None && !cells.empty()) {
    cells.front() = static_cast<char>(set.first);
    cells.back() = static_cast<char>(set.last);
  }
  return cells;
}

// Every CP437 line character by the lines it joins in each direction: 0
// none, 1 single, 2 double.
struct Joint {
  uint8_t ch;
  uint8_t up, down, left, right;
};
constexpr Joint kJoints[] = {
    {196, 0, 0, 1, 1}, {179, 1, 1, 0, 0}, {218, 0, 1, 0, 1}, {191, 0, 1, 1, 0},
    {192, 1, 0, 0, 1}, {217, 1, 0, 1, 0}, {195, 1, 1, 0, 1}, {180, 1, 1, 1, 0},
    {194, 0, 1, 1, 1}, {193, 1, 0, 1, 1}, {197, 1, 1, 1, 1},
    {205, 0, 0, 2, 2}, {186, 2, 2, 0, 0}, {201, 0, 2, 0, 2}, {187, 0, 2, 2, 0},
    {200, 2, 0, 0, 2}, {188, 2, 0, 2, 0}, {204, 2, 2, 0, 2}, {185, 2, 2, 2, 0},
    {203, 0, 2, 2, 2}, {202, 2, 0, 2, 2}, {206, 2, 2, 2, 2},
    {214, 0, 2, 0, 1}, {183, 0, 2, 1, 0}, {211, 2, 0, 0, 1}, {189, 2, 0, 1, 0},
    {199, 2, 2, 0, 1}, {182, 2, 2, 1, 0}, {210, 0, 2, 1, 1}, {208, 2, 0, 1, 1},
    {215, 2, 2, 1, 1},
    {213, 0, 1, 0, 2}, {184, 0, 1, 2, 0}, {212, 1, 0, 0, 2}, {190, 1, 0, 2, 0},
    {198, 1, 1, 0, 2}, {181, 1, 1, 2, 0}, {209, 0, 1, 2, 2}, {207, 1, 0, 2, 2},
    {216, 1, 1, 2, 2},
};

const Joint* JointOf(uint8_t ch) {
  for (const Joint& j : kJoints)
    if (j.ch == ch) return &j;
  return nullptr;
}

// The character on the local screen at (row, col), 0 off the text area.
uint8_t CharAt(int row, int col) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return 0;
  return static_cast<uint8_t>(console::ReadCell(row, col) & 0xFF);
}

// The joint for the cell at (row, col) from what its four neighbours reach
// into it; 0 when CP437 has none.
uint8_t JointFor(int row, int col) {
  auto reach = [](int r, int c, uint8_t Joint::*back) -> uint8_t {
    const Joint* j = JointOf(CharAt(r, c));
    return j ? j->*back : 0;
  };
  const Joint want = {0, reach(row - 1, col, &Joint::down),
                      reach(row + 1, col, &Joint::up),
                      reach(row, col - 1, &Joint::right),
                      reach(row, col + 1, &Joint::left)};
  for (const Joint& j : kJoints)
    if (j.up == want.up && j.down == want.down && j.left == want.left &&
        j.right == want.right)
      return j.ch;
  return 0;
}

// The two end cells of a line as drawn turned into their joints.
void JoinLineEnds(const LinePlace& at, bool vertical, int fg, int bg) {
  if (at.length < 1) return;
  const int savedRow = Session.CursorRow;
  const int savedCol = Session.CursorCol;
  const int last = at.length - 1;
  const int ends[2][2] = {
      {at.row, at.col},
      {vertical ? at.row + last : at.row, vertical ? at.col : at.col + last}};
  for (const auto& end : ends) {
    uint8_t joint = JointFor(end[0], end[1]);
    if (joint != 0 && joint != CharAt(end[0], end[1]))
      DisplayText(std::string(1, static_cast<char>(joint)),
                  {.fg = fg, .bg = bg, .row = end[0], .col = end[1]});
  }
  DisplayText("", {.row = savedRow, .col = savedCol});
}

}  // namespace

LinePlace DrawLine(const LineOptions& line) {
  At(LocDrawLine);
  const int savedRow = Session.CursorRow;
  const int savedCol = Session.CursorCol;
  LinePlace at{std::clamp(line.row, 1, 22), std::clamp(line.col, 1, 80),
               std::max(line.length, 2)};
  const bool vertical = line.direction == LineDirection::Vertical;
  if (!vertical && line.direction != LineDirection::Horizontal) {
    NewLines(1);
    DisplayText(
        "Invalid Direction! Must be H or V string variable.",
        {.fg = LightRed, .newLine = true, .centre = true, .blink = true});
    return at;
  }

  const LineChars& chars = CharsFor(line.joins, line.style);
  if (!vertical) {
    if (at.length > 80 - at.col) at.length = 80 - at.col;
    const bool doubleLine = chars.horizontal.line == kDoubleHorizontal;
    std::string cells = Build(at.row, at.col, at.length, true, chars.horizontal,
                              doubleLine, line.joins);
    if (!cells.empty())
      DisplayText(cells,
                  {.fg = line.fg, .bg = line.bg, .row = at.row, .col = at.col});
  } else {
    if (at.length > 23 - at.row) at.length = 23 - at.row;
    const bool doubleLine = chars.vertical.line == kDoubleVertical;
    std::string cells = Build(at.row, at.col, at.length, false, chars.vertical,
                              doubleLine, line.joins);
    for (size_t i = 0; i < cells.size(); ++i)
      DisplayText(cells.substr(i, 1), {.fg = line.fg,
                                       .bg = line.bg,
                                       .row = at.row + static_cast<int>(i),
                                       .col = at.col});
  }
  DisplayText("", {.row = savedRow, .col = savedCol});
  if (line.corners) JoinLineEnds(at, vertical, line.fg, line.bg);
  return at;
}

}  // namespace vantrel::detail

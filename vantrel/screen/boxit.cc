// Framed boxes in the four PC line styles (code page 437), optionally
// filled, with a centred title in the top edge and a drop shadow worked out
// from what the local screen already shows beneath it.
#include "vantrel/screen/boxit.h"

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

struct Border {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal,
      beforeTitle, afterTitle;
};

constexpr Border kBorders[] = {
    {218, 191, 192, 217, 179, 196, 180, 195},  // 1 single
    {201, 187, 200, 188, 186, 205, 181, 198},  // 2 double
    {214, 183, 211, 189, 186, 196, 180, 195},  // 3 double sides
    {213, 184, 212, 190, 179, 205, 181, 198},  // 4 double top and bottom
};
constexpr Border kBlankBorder = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A frame outside the four (a value cast in) draws blanks.
const Border& BorderFor(Frame frame) {
  const int style = static_cast<int>(frame);
  return style >= 1 && style <= 4 ? kBorders[style - 1] : kBlankBorder;
}

std::string Chars(uint8_t ch, int count) {
  return std::string(count > 0 ? count : 0, static_cast<char>(ch));
}

std::string Char(uint8_t ch) { return std::string(1, static_cast<char>(ch)); }

// Draws with markup off, so the border and title bytes go out as they are.
void Draw(const std::string& text, int fg, int bg, int row = 0, int col = 0) {
  DisplayText(text, {.fg = fg, .bg = bg, .row = row, .col = col});
}

// The cells from (row, fromCol) to (row, toCol) rewritten as they stand on
// the local screen but on the shadow background, in a darker foreground.
// Cells off the text area (rows 24 and 25 carry the status lines) or past
// column 80 are left alone.
void Shadow(int row, int fromCol, int toCol, int shadow) {
  if (row < 1 || row > 23) return;
  std::string cells;
  int fg = 8;
  for (int col = fromCol; col <= toCol && col <= 80; ++col) {
    if (col < 1) continue;
    uint16_t cell = console::ReadCell(row, col);
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    cells += static_cast<char>(ch < 32 ? ' ' : ch);  // never a control byte
    fg = (cell >> 8 & 15) - 8;
  }
  if (cells.empty()) return;
  if (fg < 1) fg = 8;
  Draw(cells, fg, shadow, row, fromCol < 1 ? 1 : fromCol);
}

}  // namespace

void DrawBox(const BoxOptions& box) {
  At(LocDrawBox);
  const auto& [top0, left0, bottom0, right0, frame, borderFg, borderBg, fillFg,
               fillBg, fillChar, shadow, title, titleFg, titleBg] = box;
  // An edge far off the screen is drawn from as far as edges have ever
  // gone: a border is never gigabytes long, and nothing overflows.
  constexpr int kFar = 32767;
  const int top = std::clamp(top0, -kFar - 1, kFar);
  const int left = std::clamp(left0, -kFar - 1, kFar);
  const int bottom = std::clamp(bottom0, -kFar - 1, kFar);
  const int right = std::clamp(right0, -kFar - 1, kFar);
  const Border& b = BorderFor(frame);
  const int w = right - left - 1;
  const bool fill = fillFg != 0 || fillBg != 0;
  const bool shadowed = shadow >= 0 && shadow <= 7;
  const bool titled =
      !title.empty() && static_cast<int>(title.size()) <= w - 4;

  if (!titled) {
    Draw(Char(b.topLeft) + Chars(b.horizontal, w) + Char(b.topRight), borderFg,
         borderBg, top, left);
  } else {
    const std::string padded = " " + title + " ";
    const int spare = w - static_cast<int>(padded.size());
    const int n = spare / 2 - 1;
    Draw(Char(b.topLeft) + Chars(b.horizontal, n) + Char(b.beforeTitle),
         borderFg, borderBg, top, left);
    Draw(padded, titleFg, titleBg);
    Draw(Char(b.afterTitle) + Chars(b.horizontal, n + spare % 2) +
             Char(b.topRight),
         borderFg, borderBg);
  }

  for (int row = top + 1; row <= bottom - 1; ++row) {
    Draw(Char(b.vertical), borderFg, borderBg, row, left);
    if (fill) Draw(Chars(static_cast<uint8_t>(fillChar), w), fillFg, fillBg);
    Draw(Char(b.vertical), borderFg, borderBg, row, right);
    if (shadowed) Shadow(row, right + 1, right + 2, shadow);
  }

  Draw(Char(b.bottomLeft) + Chars(b.horizontal, w) + Char(b.bottomRight),
       borderFg, borderBg, bottom, left);
  if (shadowed) {
    Shadow(bottom, right + 1, right + 2, shadow);
    Shadow(bottom + 1, left + 2, left + w + 3, shadow);
  }
  if (fill) console::SetColor(fillFg, fillBg);
}

}  // namespace vantrel::detail

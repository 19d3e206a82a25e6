/*
 * Models a PC text screen in memory: 16-bit cells, a cursor, a current attribute and a scroll
 * region. Print, LineFeed and the erasing calls change cells through SetCell or ScrollUp, which
 * touch the changed rows so that a renderer can skip the others. Rows and columns count from 1,
 * and positions outside the screen are ignored or clamped.
 */
#include "vantrel/platform/screen.h"

#include <algorithm>

namespace {
// Character in the low byte, attribute in the high one: attribute 0x07 gives 0x0720.
constexpr uint16_t Blank(uint8_t attr) {
  return static_cast<uint16_t>(' ' | attr << 8);
}
}  // namespace

Screen::Screen() { Reset(); }

void Screen::Reset() {
  cells_.fill(Blank(kDefaultAttr));
  for (int row = 1; row <= kScreenRows; ++row) Touch(row);
  row_ = col_ = 1;
  wrapPending_ = false;
  visible_ = true;
  top_ = 1;
  bottom_ = kScreenRows;
  attr_ = kDefaultAttr;
}

uint8_t Screen::Char(int row, int col) const {
  return static_cast<uint8_t>(Cell(row, col) & 0xFF);
}

uint8_t Screen::Attr(int row, int col) const {
  return static_cast<uint8_t>(Cell(row, col) >> 8);
}

// Off the screen this gives 0, so Char and Attr need no check of their own.
uint16_t Screen::Cell(int row, int col) const {
  return OnScreen(row, col) ? cells_[Index(row, col)] : 0;
}

void Screen::SetCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (!OnScreen(row, col)) return;
  uint16_t cell = static_cast<uint16_t>(ch | attr << 8);
  uint16_t& slot = cells_[Index(row, col)];
  if (slot == cell) return;  // unchanged cells cost the renderer nothing
  slot = cell;
  Touch(row);
}

std::string Screen::RowText(int row) const {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  text.reserve(kScreenCols);
  for (int col = 1; col <= kScreenCols; ++col)
    text += static_cast<char>(Char(row, col));
  return text;
}

void Screen::MoveCursor(int row, int col) {
  row = std::clamp(row, 1, kScreenRows);
  col = std::clamp(col, 1, kScreenCols);
  wrapPending_ = false;
  if (row == row_ && col == col_) return;
  row_ = row;
  col_ = col;
  Moved();
}

void Screen::SetCursorVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Moved();
}

// A region needs at least two rows; a bad one leaves the old region in force. The cursor stays
// where it is.
void Screen::SetRegion(int top, int bottom) {
  if (top < 1 || bottom > kScreenRows || top >= bottom) return;
  top_ = top;
  bottom_ = bottom;
}

// Filling the last column only notes a wrap; the next character carries it out. So a full bottom
// row does not scroll until more text comes.
void Screen::Print(uint8_t ch) {
  if (wrapPending_) {
    CarriageReturn();
    LineFeed();
  }
  SetCell(row_, col_, ch, attr_);
  if (col_ < kScreenCols) {
    ++col_;
    Moved();
  } else {
    wrapPending_ = true;
  }
}

void Screen::LineFeed() {
  wrapPending_ = false;
  // Only the region's bottom row scrolls. A cursor below the region moves down to the last screen
  // row and stays there.
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_);
  } else if (row_ < kScreenRows) {
    ++row_;
    Moved();
  }
}

void Screen::CarriageReturn() { MoveCursor(row_, 1); }

void Screen::Backspace() {
  // With a wrap pending the cursor is still on column 80: stepping back
  // only cancels the wrap, so backspace-blank-backspace erases column 80.
  if (wrapPending_) {
    wrapPending_ = false;
    return;
  }
  MoveCursor(row_, col_ - 1);
}

void Screen::Tab() {
  if (wrapPending_) return;
  // Stops are at 9, 17, 25 and so on: column 8 goes to 9, column 9 to 17. From 73 on the sum is
  // 81, which MoveCursor clamps to 80.
  MoveCursor(row_, (col_ - 1) / 8 * 8 + 9);
}

// Blanks take the current attribute, so erasing paints the current background.
void Screen::EraseInRow(int row, int fromCol, int toCol) {
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, kScreenCols);
  for (int col = fromCol; col <= toCol; ++col) SetCell(row, col, ' ', attr_);
}

void Screen::EraseRows(int fromRow, int toRow) {
  for (int row = std::max(fromRow, 1); row <= std::min(toRow, kScreenRows);
       ++row)
    EraseInRow(row, 1, kScreenCols);
}

void Screen::Clear() {
  EraseRows(1, kScreenRows);
  MoveCursor(1, 1);
}

void Screen::ScrollUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kScreenRows);
  if (top > bottom) return;
  // The target lies before the source, so this forward copy is right for overlapping rows. With
  // top equal to bottom the range is empty and the row is just blanked.
  std::copy(cells_.begin() + Index(top + 1, 1),
            cells_.begin() + Index(bottom, 1) + kScreenCols,
            cells_.begin() + Index(top, 1));
  std::fill_n(cells_.begin() + Index(bottom, 1), kScreenCols, Blank(attr_));
  for (int row = top; row <= bottom; ++row) Touch(row);
}

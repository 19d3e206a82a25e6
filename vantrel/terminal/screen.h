// The local screen model: 80 x 25 cells of a CP437 character and a PC text
// attribute (bits 0-3 foreground, 4-6 background, 7 blink), a cursor, a
// cursor-visible flag, a scrolling region and the current attribute.
//
// This is the cell layer only; the ANSI interpreter (ansi.h) and the BIOS-style
// operations (console.h) drive it, the renderer (render.h) shows it. Rows and
// columns are 1-based. Every change bumps a generation counter and stamps the
// rows it touched, so a renderer can skip what it has already shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantrel::detail {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenCells = kScreenRows * kScreenCols;
constexpr uint8_t kDefaultAttr = 0x07;  // light grey on black

class Screen {
 public:
  Screen();

  // Blank screen in light grey on black, cursor home and visible, region
  // 1-25. Counts as a change of every row.
  void Reset();

  // --- Cells (out-of-range reads give 0) ----------------------------------
  uint8_t Char(int row, int col) const;
  uint8_t Attr(int row, int col) const;
  uint16_t Cell(int row, int col) const;  // character | attribute << 8
  void SetCell(int row, int col, uint8_t ch, uint8_t attr);  // ignored if off
  std::string RowText(int row) const;  // the 80 characters of the row

  // --- Cursor ------------------------------------------------------------
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return visible_; }
  // Set after a character lands in column 80: the next printable character
  // goes to the start of the next line first (DEC autowrap).
  bool WrapPending() const { return wrapPending_; }
  void MoveCursor(int row, int col);  // clamped to the screen
  void SetCursorVisible(bool visible);

  // --- Colour and region -------------------------------------------------
  uint8_t CurrentAttr() const { return attr_; }
  void SetCurrentAttr(uint8_t attr) { attr_ = attr; }
  int RegionTop() const { return top_; }
  int RegionBottom() const { return bottom_; }
  // Rows top..bottom scroll on line feeds and wraps; a region of fewer than
  // two rows or outside the screen is refused (the old one stays).
  void SetRegion(int top, int bottom);

  // --- Text flow ---------------------------------------------------------
  void Print(uint8_t ch);  // at the cursor in the current attribute
  // The same as Print for each byte in turn, generations and all, a row at
  // a time: the path of runs of text.
  void PrintRun(const uint8_t* text, size_t size);
  void LineFeed();         // down one row, scrolling the region at its bottom
  void CarriageReturn();
  void Backspace();  // left one column, erasing nothing
  void Tab();        // to the next multiple of 8 (+1), at most col 80

  // --- Erasing, always in the current attribute --------------------------
  void EraseInRow(int row, int fromCol, int toCol);
  void EraseRows(int fromRow, int toRow);
  void Clear();                        // whole screen, cursor home
  void ScrollUp(int top, int bottom);  // rows top..bottom move up one

  // --- Change tracking ---------------------------------------------------
  // Bumped by every change of a cell, the cursor or its visibility.
  uint64_t Generation() const { return generation_; }
  // The generation of the last change of a cell in the row.
  uint64_t RowGeneration(int row) const { return rowGeneration_[row - 1]; }

 private:
  static bool OnScreen(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }
  static int Index(int row, int col) {
    return (row - 1) * kScreenCols + (col - 1);
  }
  void Touch(int row) { rowGeneration_[row - 1] = ++generation_; }
  void Moved() { ++generation_; }

  std::array<uint16_t, kScreenCells> cells_;
  std::array<uint64_t, kScreenRows> rowGeneration_{};
  uint64_t generation_ = 0;
  int row_ = 1, col_ = 1;
  bool wrapPending_ = false;
  bool visible_ = true;
  int top_ = 1, bottom_ = kScreenRows;
  uint8_t attr_ = kDefaultAttr;
};

}  // namespace vantrel::detail

#include "vantrel/terminal/render.h"

#include <algorithm>

namespace vantrel::detail {

namespace {

// For terminals that take raw bytes, the control-range glyphs cannot be
// sent as they are (the terminal would act on them): a look-alike instead.
constexpr char kRawControlGlyph[33] = " oo****oooooo***><|!PS_|^v><L-^v";
// The same for 128-159: on a terminal that takes raw bytes they are the C1
// controls (0x9B is CSI), and nothing proves the terminal shows them as
// CP437 letters, so those letters go out as their plain ASCII look-alikes.
constexpr char kRawC1Glyph[33] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";

// PC colour numbers 0-7 to ANSI colour numbers (the map is its own inverse).
constexpr char kPcToAnsi[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string Renderer::Frame(const Screen& screen) {
  std::string out;
  bool everything = !started_;
  if (everything) {
    out = "\x1b[0m\x1b[2J\x1b[H";
    shown_.fill(kUnknown);  // a cleared terminal matches no cell: draw all
    termRow_ = termCol_ = 1;
    termAttr_ = -1;
    termVisible_ = -1;
    started_ = true;
  } else if (screen.Generation() == shownGeneration_) {
    return out;
  }

  bool visible = screen.CursorVisible();
  if (!visible && termVisible_ != 0) {  // hide it before it runs about
    out += "\x1b[?25l";
    termVisible_ = 0;
  }
  // Model row r is terminal row r - cut; rows up to the cut are not shown.
  const int cut = kScreenRows - rows_;
  for (int row = cut + 1; row <= kScreenRows; ++row) {
    if (!everything && screen.RowGeneration(row) <= shownGeneration_) continue;
    uint32_t* shown = &shown_[(row - 1) * kScreenCols];
    for (int col = 1; col <= cols_; ++col) {
      uint16_t cell = screen.Cell(row, col);
      if (shown[col - 1] == cell) continue;
      MoveTo(out, row - cut, col);
      SetAttr(out, static_cast<uint8_t>(cell >> 8));
      PutGlyph(out, static_cast<uint8_t>(cell & 0xFF));
      shown[col - 1] = cell;
      // Past its last column the terminal's cursor waits to wrap: place it
      // anew.
      termCol_ = col < cols_ ? col + 1 : 0;
    }
  }
  MoveTo(out, std::max(1, screen.CursorRow() - cut),
         std::min(screen.CursorCol(), cols_));
  if (visible && termVisible_ != 1) {
    out += "\x1b[?25h";
    termVisible_ = 1;
  }
  shownGeneration_ = screen.Generation();
  return out;
}

void Renderer::SetSize(int rows, int cols) {
  rows = rows <= 0 ? kScreenRows : std::min(rows, kScreenRows);
  cols = cols <= 0 ? kScreenCols : std::min(cols, kScreenCols);
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  started_ = false;
}

void Renderer::MoveTo(std::string& out, int row, int col) {
  if (termRow_ == row && termCol_ == col) return;
  if (termRow_ == row && termCol_ != 0 && col > termCol_) {
    int gap = col - termCol_;
    out += gap == 1 ? "\x1b[C" : "\x1b[" + std::to_string(gap) + "C";
  } else {
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  }
  termRow_ = row;
  termCol_ = col;
}

void Renderer::SetAttr(std::string& out, uint8_t attr) {
  if (termAttr_ == attr) return;
  int fg = attr & 15, bg = attr >> 4 & 7;
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  out += fg < 8 ? '3' : '9';
  out += kPcToAnsi[fg & 7];
  out += ";4";
  out += kPcToAnsi[bg];
  out += 'm';
  termAttr_ = attr;
}

void Renderer::PutGlyph(std::string& out, uint8_t ch) {
  if (utf8_) {
    AppendCp437Utf8(out, ch);
  } else if (ch < 32) {
    out += kRawControlGlyph[ch];
  } else if (ch == 127) {
    out += '^';
  } else if (ch >= 0x80 && ch < 0xA0) {
    out += kRawC1Glyph[ch - 0x80];
  } else {
    out += static_cast<char>(ch);
  }
}

std::string TerminalRestoreBytes(int bottomRow) {
  return "\x1b[0m\x1b[?25h\x1b[" + std::to_string(bottomRow) + ";1H\r\n";
}

}  // namespace vantrel::detail

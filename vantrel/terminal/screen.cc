#include "vantrel/terminal/screen.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>

namespace vantrel::detail {
#endif

namespace {
constexpr uint16_t Blank(uint8_t attr) {
  return static_cast<uint16_t>(' ' | attr << 8);
}

// Four cells in a 64-bit word, cell k in bits 16k to 16k+15.
constexpr uint64_t kLaneOnes = 0x0001000100010001u;
uint64_t FourCells(const uint16_t* cells) {
  return cells[0] | uint64_t{cells[1]} << 16 | uint64_t{cells[2]} << 32 |
         uint64_t{cells[3]} << 48;
}
uint64_t FourCells(const uint8_t* text, uint16_t attr) {
  return (text[0] | uint64_t{text[1]} << 16 | uint64_t{text[2]} << 32 |
          uint64_t{text[3]} << 48) |
         attr * kLaneOnes;
}
void StoreFourCells(uint16_t* cells, uint64_t four) {
  for (int k = 0; k < 4; ++k) cells[k] = static_cast<uint16_t>(four >> 16 * k);
}
// Bit 15 of each lane set where the lane is nonzero.
uint64_t NonzeroLanes(uint64_t word) {
  constexpr uint64_t kLow = 0x7FFF * kLaneOnes;
  return (((word & kLow) + kLow) | word) & 0x8000 * kLaneOnes;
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

void Screen::SetRegion(int top, int bottom) {
  if (top < 1 || bottom > kScreenRows || top >= bottom) return;
  top_ = top;
  bottom_ = bottom;
}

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

void Screen::PrintRun(const uint8_t* text, size_t size) {
  const uint16_t attr = static_cast<uint16_t>(attr_ << 8);
  while (size > 0) {
    if (wrapPending_) {
      CarriageReturn();
      LineFeed();
    }
    // The part of the run that fits on the row, cell by cell as Print does:
    // a changed cell stamps the row, each step right is a cursor move.
    const size_t n = std::min(size, static_cast<size_t>(kScreenCols - col_ + 1));
    uint16_t* slot = &cells_[static_cast<size_t>(Index(row_, col_))];
    // Cells that differ, and the last of them; four cells at a time in one
    // 64-bit word (cell k in bits 16k-16k+15), then one at a time.
    size_t changed = 0, lastChanged = 0, i = 0;
#ifdef __SSE2__
    // Eight at a time where the vector unit is sure to be there: the bytes
    // interleaved with the attribute are the eight cells. Every group is
    // stored; the equal cells are counted lane by lane, and the last group
    // that changed is found once at the end.
    const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr_));
    __m128i equal = _mm_setzero_si128();  // per lane, minus the equal cells
    size_t groups = 0, lastGroup = 0;
    unsigned lastDiffer = 0;
    for (; i + 8 <= n; i += 8, ++groups) {
      const __m128i bytes =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i));
      const __m128i cells = _mm_unpacklo_epi8(bytes, attrs);
      __m128i* at = reinterpret_cast<__m128i*>(slot + i);
      const __m128i same = _mm_cmpeq_epi16(_mm_loadu_si128(at), cells);
      equal = _mm_add_epi16(equal, same);
      const unsigned differ =
          ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFFu;
      if (differ != 0) {
        lastGroup = i;
        lastDiffer = differ;
      }
      _mm_storeu_si128(at, cells);
    }
    if (lastDiffer != 0) {
      // Lane sums of at most ten groups fit in 16 bits.
      equal = _mm_add_epi16(equal, _mm_srli_si128(equal, 8));
      equal = _mm_add_epi16(equal, _mm_srli_si128(equal, 4));
      equal = _mm_add_epi16(equal, _mm_srli_si128(equal, 2));
      const size_t same = static_cast<uint16_t>(-_mm_cvtsi128_si32(equal));
      changed = groups * 8 - same;
      lastChanged =
          lastGroup + static_cast<size_t>(31 - __builtin_clz(lastDiffer)) / 2;
    }
#endif
    for (; i + 4 <= n; i += 4) {
      const uint64_t now = FourCells(slot + i);
      const uint64_t next = FourCells(text + i, attr);
      const uint64_t lanes = NonzeroLanes(now ^ next);
      if (lanes == 0) continue;
      changed += static_cast<size_t>((lanes >> 15) * kLaneOnes >> 48);
      lastChanged = i + static_cast<size_t>(63 - __builtin_clzll(lanes)) / 16;
      StoreFourCells(slot + i, next);
    }
    for (; i < n; ++i) {
      const uint16_t cell = static_cast<uint16_t>(text[i] | attr);
      if (slot[i] == cell) continue;
      slot[i] = cell;
      ++changed;
      lastChanged = i;
    }
    // Print would have counted one change per changed cell and one per
    // step right; the row's stamp is the count at its last changed cell.
    uint64_t generation = generation_ + changed + n;
    if (changed != 0)
      rowGeneration_[row_ - 1] = generation_ + lastChanged + changed;
    const int last = col_ + static_cast<int>(n) - 1;
    if (last == kScreenCols) {
      --generation;
      col_ = kScreenCols;
      wrapPending_ = true;
    } else {
      col_ = last + 1;
    }
    generation_ = generation;
    text += n;
    size -= n;
  }
}

void Screen::LineFeed() {
  wrapPending_ = false;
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
  MoveCursor(row_, (col_ - 1) / 8 * 8 + 9);
}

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
  std::copy(cells_.begin() + Index(top + 1, 1),
            cells_.begin() + Index(bottom, 1) + kScreenCols,
            cells_.begin() + Index(top, 1));
  std::fill_n(cells_.begin() + Index(bottom, 1), kScreenCols, Blank(attr_));
  for (int row = top; row <= bottom; ++row) Touch(row);
}

}  // namespace vantrel::detail

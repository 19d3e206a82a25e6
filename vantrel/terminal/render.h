// The renderer: brings the sysop's terminal from what it shows to what the
// screen model holds, in one string of bytes for one write.
//
// Only cells that differ from what the terminal was last sent are drawn; the
// cursor's place and visibility come last. CP437 characters go out as UTF-8
// for UTF-8 terminals, else as the raw bytes, but for those a terminal acts
// on (0-31, 127 and the C1 range 128-159), which go as ASCII look-alikes.
// PC colours become SGR: 30-37 and 90-97 for the sixteen foregrounds, 40-47
// for the backgrounds, 5 for blink. Nothing here does I/O: the console
// writes what it is given.
//
// A terminal smaller than the model shows its bottom left: with fewer than
// 25 rows the status rows stay on its last two and the top rows are cut;
// with fewer than 80 columns the right of each row is cut.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vantrel/terminal/charset.h"
#include "vantrel/terminal/screen.h"

namespace vantrel::detail {

class Renderer {
 public:
  explicit Renderer(bool utf8) : utf8_(utf8) {}

  // The bytes that show the model. The first frame (and the first after
  // Invalidate) clears the terminal and draws every cell; after that a frame
  // of an unchanged model is empty.
  std::string Frame(const Screen& screen);

  // The terminal's content is no longer what was sent (someone else wrote
  // on it): the next frame starts afresh.
  void Invalidate() { started_ = false; }
  // The next frame shows another screen than the last: every cell is
  // compared with what the terminal has (not only the rows changed since).
  void Retarget() { shownGeneration_ = 0; }
  bool Started() const { return started_; }

  // The terminal's size in rows and columns (0 or less: unknown, taken as
  // the model's). A change starts the next frame afresh.
  void SetSize(int rows, int cols);
  // The terminal row that shows the model's row 25.
  int BottomRow() const { return rows_; }

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;

  void MoveTo(std::string& out, int row, int col);
  void SetAttr(std::string& out, uint8_t attr);
  void PutGlyph(std::string& out, uint8_t ch);

  bool utf8_;
  bool started_ = false;
  int rows_ = kScreenRows, cols_ = kScreenCols;  // of the model, shown
  uint64_t shownGeneration_ = 0;
  std::array<uint32_t, kScreenCells>
      shown_{};                    // cells as the terminal has them
  int termRow_ = 0, termCol_ = 0;  // the terminal's cursor; 0 when unknown
  int termAttr_ = -1;              // the terminal's colours; -1 when unknown
  int termVisible_ = -1;           // 1 shown, 0 hidden, -1 unknown
};

// What puts the terminal back for the shell or the end: default colours, the
// cursor shown, on the line below the status rows (bottomRow: the terminal
// row of the last status row).
std::string TerminalRestoreBytes(int bottomRow = kScreenRows);

}  // namespace vantrel::detail

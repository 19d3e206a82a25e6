// Any bytes through the interpreter, in pieces of varying size: the cursor
// stays on the screen, the region stays sane, the renderer can show the
// result and then finds nothing left to send, and the same bytes fed one at
// a time (no runs of text) leave the same cells, cursor and generations.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/terminal/ansi.h"
#include "vantrel/terminal/render.h"
#include "vantrel/terminal/screen.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Screen screen;
  if (data[0] & 1) screen.SetRegion(1, 23);
  AnsiInterpreter ansi(screen);
  Screen single = screen;
  AnsiInterpreter bytewise(single);
  for (size_t at = 1; at < size; ++at)
    bytewise.Feed(reinterpret_cast<const char*>(data + at), 1);
  Renderer renderer((data[0] & 2) != 0);
  size_t step = 1 + data[0] % 13;
  for (size_t at = 1; at < size; at += step) {
    size_t n = step < size - at ? step : size - at;
    ansi.Feed(reinterpret_cast<const char*>(data + at), n);
    if (screen.CursorRow() < 1 || screen.CursorRow() > kScreenRows ||
        screen.CursorCol() < 1 || screen.CursorCol() > kScreenCols)
      std::abort();
    if (at % 64 == 1) renderer.Frame(screen);
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    if (screen.RowGeneration(row) != single.RowGeneration(row)) std::abort();
    for (int col = 1; col <= kScreenCols; ++col)
      if (screen.Cell(row, col) != single.Cell(row, col)) std::abort();
  }
  if (screen.CursorRow() != single.CursorRow() ||
      screen.CursorCol() != single.CursorCol() ||
      screen.WrapPending() != single.WrapPending() ||
      screen.Generation() != single.Generation())
    std::abort();
  renderer.Frame(screen);
  if (!renderer.Frame(screen).empty()) std::abort();
  return 0;
}

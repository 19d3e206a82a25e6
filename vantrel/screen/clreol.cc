// Clearing from a position to the end of its line on both screens.
#include "vantrel/screen/clreol.h"

#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

void ClearToEol(int16_t row, int16_t col, int16_t bg) {
  if (row < 1 || row > 23 || col < 1 || col > 80) return;
  const int16_t outer = ErrorLocation;
  At(LocClearToEol);
  SessionRecord& s = Session;
  const std::string clear = ColorSequence(15, bg) + "\x1b[0K";
  console::SetCursor(row, col);
  console::Write(clear);
  if (!s.LocalMode) {
    // The caller's cursor first goes to (row, col); the door only uses this
    // for ANSI callers, so the sequence goes whatever the terminal.
    DisplayText("", 15, 0, 0, 0, row, col, 0, 0, 0, 0);
    ComWriteString(clear);
  }
  DisplayText("", 15, 0, 0, 0, s.CursorRow, s.CursorCol, 0, 0, 0, 0);
  ErrorLocation = outer;
}

}  // namespace vantrel::detail

// Clearing both screens.
#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

int ClearScreen(int bg) {
  ScopedLocation at(LocClearScreen);
  SessionRecord& s = Session;
  s.CursorRow = 1;
  s.CursorCol = 1;
  // Only backgrounds 0..7 exist: 8..31 fold down, anything else is black.
  if (bg >= 8 && bg <= 31) {
    bg %= 8;
  } else if (bg < 0 || bg > 31) {
    bg = 0;
  }
  // ESC [ 2 J alone leaves the cursor where it was on every current
  // terminal: the clear homes it too, as the door assumes row 1.
  const std::string clear = ColorSequence(15, bg) + "\x1b[2J\x1b[H";

  if (!s.LocalMode) ComWriteString(s.AnsiMode ? clear : "\f");
  // The model is kept whether or not the local display shows it.
  console::SetCursor(1, 1);
  // Through the console for an ANSI caller, so both clear in one colour.
  if (s.AnsiMode) {
    console::Write(clear);
  } else {
    console::Clear();
  }
  ShowStatusLine();
  return bg;
}

}  // namespace vantrel::detail

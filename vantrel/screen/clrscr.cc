// Clearing both screens.
#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

int ClearScreen(int bg) {
  ScopedLocation at(LocClearScreen);
  SessionRecord& s = Session;
  // Only backgrounds 0..7 exist: 8..31 fold down, anything else is black.
  if (bg >= 8 && bg <= 31) {
    bg %= 8;
  } else if (bg < 0 || bg > 31) {
    bg = 0;
  }
  // ESC [ 2 J alone leaves the cursor where it was on every current
  // terminal: the clear homes it too, as the door assumes row 1.
  const std::string clear = ColorSequence(15, bg) + "\x1b[2J\x1b[H";

  // The same bytes to both screens, so both clear in one colour; a caller
  // without ANSI gets a form feed, which the console takes as a clear in
  // its current colour, cursor home.
  Send(s.AnsiMode ? clear : "\f");
  ShowStatusLine();
  return bg;
}

}  // namespace vantrel::detail

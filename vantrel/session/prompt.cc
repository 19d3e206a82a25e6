// The pause that waits for ENTER: a prompt at the bottom of the text area,
// the wait through the input routine (so the sysop keys and the limits keep
// working), and for an ANSI caller the prompt taken away again.
#include <string>

#include "vantrel/screen/clreol.h"
#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

const char kAnsiPrompt[] = " Press (%}ENTER}) to Continue ";
const char kPlainPrompt[] = " Press (ENTER) to Continue ";
constexpr int kPlainIndent = 27;  // stands the plain prompt near the middle
constexpr int kLastRow = 23;

}  // namespace

void PressEnter() {
  At(LocPressEnter);
  if (Session.CursorRow == kLastRow) NewLines(1);
  const bool ansi = Session.AnsiMode;
  int16_t row = Session.CursorRow;
  int16_t col = Session.CursorCol;
  if (ansi) {
    ClearToEol(kLastRow, 1, 0);
    DisplayText(kAnsiPrompt, {.fg = LightRed,
                              .row = kLastRow,
                              .col = 1,
                              .centre = true,
                              .markup = true});
  } else {
    if (Session.CursorRow < kLastRow) NewLines(1);
    DisplayText(std::string(kPlainIndent, ' ') + kPlainPrompt);
  }
  GetInput({.maxLength = 80,
            .promptFg = LightCyan,
            .echoFg = Black,
            .echo = false,
            .newLine = false});
  if (ansi) {
    At(LocPressEnter);
    ClearToEol(kLastRow, 1, 0);
    Session.CursorRow = row;
    Session.CursorCol = col;
  }
}

}  // namespace vantrel::detail

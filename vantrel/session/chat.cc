// Sysop chat (F10) and the command shell (F5). Both run nested inside the
// wait of an interrupted input, save the screen and put it back on both
// sides when they are over (that input's partial text is its own: the
// nested inputs never touch it).
#include <memory>
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/screen/scrsave.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/platform/viewers.h"
#include "vantrel/session/node.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

// What an interruption saves and puts back.
struct Interrupted {
  SavedScreen screen;
  int row, col;
};

void Save(Interrupted& saved) {
  saved.screen = SaveScreen();
  saved.row = CursorRow();
  saved.col = CursorCol();
}

void PutBack(const Interrupted& saved) {
  RestoreScreen(saved.screen.data());
  DisplayText("", {.row = saved.row, .col = saved.col});
}

}  // namespace

void SysopChat() {
  At(LocChat);
  bool savedDisplay = Session.LocalDisplay;
  Session.LocalDisplay = true;  // chat is always shown locally
  console::SetLocalShown(true);
  auto saved = std::make_unique<Interrupted>();
  Save(*saved);

  ClearScreen(0);
  DisplayText("Sysop CHAT active at " + HourMinuteText(), {.newLine = true});
  const int startMinute = MinutesSinceMidnight();
  TheDoor().chatActive = true;
  PlaceCursor(3, 1);

  const std::string escape(1, '\x1b');
  std::string line;
  for (;;) {
    if (line == escape) break;
    line = GetInput({.maxLength = 0,
                     .promptFg = LightCyan,
                     .echoFg = LightGreen,
                     .autoReturn = true})
               .value_or("");
  }

  NewLines(2);
  DisplayText("Sysop CHAT ended at " + HourMinuteText(), {.newLine = true});
  int chatMinutes = MinutesSinceMidnight() - startMinute;
  if (chatMinutes < 0) chatMinutes += 1440;  // ran past midnight
  Session.TimeAdjust -= chatMinutes;
  ShowStatusLine();

  TheDoor().chatActive = false;
  Session.LocalDisplay = savedDisplay;
  // Off again, the sysop's terminal is cleared; the model keeps the
  // caller's screen, which the restore below puts back on both sides.
  if (savedDisplay == 0) console::SetLocalShown(false);
  PressEnter();
  PutBack(*saved);
}

void SysopShell() {
  At(LocShell);
  const int viewer = KeyViewer();  // -1: the key came from the local console
  auto saved = std::make_unique<Interrupted>();
  Save(*saved);

  NewLines(1);
  DisplayText("Sysop has exited to DOS ...", {.fg = LightRed, .newLine = true});
  NewLines(1);

  ComFlush();  // the caller is told to wait before the wait
  if (viewer >= 0) {
    // The shell runs on that viewer's terminal, in the door's working
    // directory, while the door waits; every viewer sees what the caller
    // sees meanwhile.
    console::Flush();
    viewers::RunShellOn(viewer, nodes::WorkingDirectory());
  } else {
    // The shell gets the terminal the way a shell expects it: a cleared
    // screen, colours and cursor back to normal, the line in its normal
    // mode. Handing it back also makes the next flush redraw every cell,
    // since the shell writes on the terminal behind the model's back. The
    // model keeps the caller's screen for the viewers.
    console::SetLocalShown(false);
    console::Restore();
    Host& host = TheHost();
    host.TerminalCooked(true);
    host.RunShell();
    host.TerminalCooked(false);
    console::SetLocalShown(Session.LocalDisplay);
  }

  TheDoor().lastKeyTime = SecondsSinceMidnight();
  ClearScreen(0);
  NewLines(2);
  DisplayText("I'm back. Thanks for waiting!",
              {.fg = LightCyan, .newLine = true, .centre = true});
  PressEnter();
  PutBack(*saved);
}

}  // namespace vantrel::detail

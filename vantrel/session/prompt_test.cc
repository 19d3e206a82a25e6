#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/screen/output.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Spelled out again because prompt.cc keeps its indent and text to itself; a change there has to
// be made here too.
const std::string kPlain = std::string(27, ' ') + " Press (ENTER) to Continue ";

class PromptTest : public DoorTest {
 protected:
  PromptTest() { Fresh(); }

  // A fresh door for the next case, as this fixture starts it.
  void Fresh() {
    TheDoor().Reset();
    Session.LocalDisplay = true;
    Session.Command.local = true;  // started by hand: nothing to write back
    Session.BaudText = "LOCAL";
    Session.MinutesLeft = 600;
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.CallTimeMinutes = Session.DoorStartMinutes;
    TheDoor().keyTimeoutSeconds = 3000;
    console::SetScrollRegion(1, 23);
  }
  void Caller(int16_t ansi) {
    Session.AnsiMode = ansi;
    Session.ColorMode = ansi;
    Session.LocalMode = false;
    ConnectCaller();
  }
};

TEST_F(PromptTest, AnsiCallerSeesNoEchoAndTheScreenGoesOnWhereItWas) {
  Caller(-1);
  PlaceCursor(5, 10);
  std::string shown;
  host.After(1, [&] {
    shown = Row(23);
    host.Send("secret\r");
  });
  PressEnter();
  // The prompt stood centred on row 23 ...
  EXPECT_EQ(shown.substr(25, 27), " Press (ENTER) to Continue ");
  // ... and is gone; nothing typed was shown; the cursor is back.
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(host.Sent().find("secret"), std::string::npos);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 10);
  // The pause's own line end left out, not the next input's.
  host.Type("x\r");
  GetInput({.maxLength = 0});
  EXPECT_EQ(CursorRow(), 6);
}

TEST_F(PromptTest, PlainCallerGetsThePromptOnANewLineAndNoBlankLineAfter) {
  struct Case {
    int16_t row;
    int16_t rowAfter;
    std::string sent;
  } cases[] = {
      {5, 6, "\r\n" + kPlain},
      // On the last row the first line end scrolls; no second one follows.
      {23, 23, "\r\n\r\n" + kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Fresh();
    host.Sent().clear();
    Caller(0);
    PlaceCursor(c.row, 1);
    host.Send("typed\r");
    PressEnter();
    EXPECT_EQ(host.Sent(), c.sent);
    EXPECT_EQ(CursorRow(), c.rowAfter);
    // The pause's own line end left out, not the next input's.
    host.Send("x\r");
    GetInput({.maxLength = 0});
    EXPECT_EQ(CursorRow(), std::min(c.rowAfter + 1, 23));
  }
}

TEST_F(PromptTest, KeyboardTimeOutEndsTheDoorFromThePause) {
  Session.LocalMode = true;
  Session.AnsiMode = true;
  TheDoor().keyTimeoutSeconds = 60;
  EXPECT_TRUE(Ends([] { PressEnter(); }));
  EXPECT_GE(host.MonotonicMs(), 61000);
}

}  // namespace

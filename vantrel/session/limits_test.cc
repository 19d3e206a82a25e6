#include <string>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class LimitsTest : public DoorTest {
 protected:
  // A caller on COM1 who came in at 10:00 with an hour left.
  void StartRemote() {
    WriteRemoteDropFile({}, "Night Owl BBS");
    DoorStart();
    Session.AnsiMode = true;
  }
  void StartLocal() {
    host.commandTail = "LOCAL";
    DoorStart();
  }
  // Runs CheckTime once with the last key idle seconds ago.
  bool CheckAfterIdle(int32_t idle) {
    TheDoor().lastKeyTime = SecondsSinceMidnight() - idle;
    return Ends([] { CheckTime(); });
  }
  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(LimitsTest, Accounting) {
  struct Case {
    const char* what;
    int startH, startM, callMinutes, minutesLeft, adjust, nowH, nowM;
    int16_t now, inDoor, used, left;
  } cases[] = {
      {"eight minutes in", 10, 0, 600, 10, 0, 10, 8, 608, 8, 8, 2},
      {"nine minutes in", 10, 0, 600, 10, 0, 10, 9, 609, 9, 9, 1},
      {"past midnight", 23, 58, 1438, 5, 0, 0, 1, 1441, 3, 3, 2},
      {"logon before midnight", 23, 50, 1430, 30, 0, 0, 10, 1450, 20, 20, 10},
      {"door after midnight", 0, 5, 1430, 30, 0, 0, 10, 10, 5, 20, 25},
      {"sysop gave ten", 10, 0, 590, 30, -10, 10, 5, 605, 5, 15, 35},
      {"sysop took more than left", 10, 0, 600, 30, 40, 10, 5, 605, 5, 5, 0},
      {"local session", 10, 0, 600, 999, 0, 18, 0, 1080, 480, 480, 519},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.SetTime(c.startH, c.startM);
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.CallTimeMinutes = static_cast<int16_t>(c.callMinutes);
    Session.MinutesLeft = static_cast<int16_t>(c.minutesLeft);
    Session.TimeAdjust = static_cast<int16_t>(c.adjust);
    host.SetTime(c.nowH, c.nowM);
    SessionMinutes m = MinutesNow();
    EXPECT_EQ(m.now, c.now);
    EXPECT_EQ(m.inDoor, c.inDoor);
    EXPECT_EQ(m.used, c.used);
    EXPECT_EQ(m.left, c.left);
  }
}

TEST_F(LimitsTest, MinutesCountAtClockBoundaries) {
  host.SetTime(10, 0, 59);
  Session.DoorStartMinutes = MinutesSinceMidnight();
  Session.MinutesLeft = 10;
  host.SetTime(10, 1, 0);
  EXPECT_EQ(MinutesNow().inDoor, 1);
}

TEST_F(LimitsTest, TimeLimit) {
  StartRemote();
  Session.MinutesLeft = 2;  // the door started this minute
  EXPECT_FALSE(CheckAfterIdle(0));

  Session.MinutesLeft = 1;
  EXPECT_TRUE(CheckAfterIdle(0));
  EXPECT_NE(host.Sent().find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_NE(host.Sent().find("Sorry, but your time has expired!\x1b[0m\a"),
            std::string::npos);
  // The goodbye follows, and the board gets the time left.
  EXPECT_NE(host.Sent().find("Thank you for using"), std::string::npos);
  EXPECT_NE(ReadFile("DOOR.SYS").find("\r\n1\r\nGR\r\n"), std::string::npos);
}

// The board's 16 bits hold 32767 minutes; the sysop giving more does not
// take the count round to a negative one that ends the visit.
TEST_F(LimitsTest, MinutesPastSixteenBitsAreNoLimit) {
  StartRemote();
  Session.MinutesLeft = 32767;
  Session.TimeAdjust = -5;
  ShowStatusLine();  // as the sysop's key does
  EXPECT_EQ(TimeLeftNow(), 32772);
  EXPECT_FALSE(CheckAfterIdle(0));
  EXPECT_GT(SecondsUntilLimits(), 0);
}

TEST_F(LimitsTest, SysopAdjustmentEndsAtTheNextCheck) {
  StartLocal();
  Session.TimeAdjust = 1200;
  // No status refresh in between: the minutes left are the clock's and
  // the record's.
  EXPECT_EQ(TimeLeftNow(), 0);
  EXPECT_TRUE(CheckAfterIdle(0));
  EXPECT_TRUE(ScreenShows("Sorry, but your time has expired!"));
}

TEST_F(LimitsTest, KeyboardTimeout) {
  StartLocal();
  EXPECT_FALSE(CheckAfterIdle(300));
  EXPECT_EQ(TheDoor().keyTimeoutSeconds, 300);  // the limit in force from 0

  int64_t before = host.sleptMs;
  EXPECT_TRUE(CheckAfterIdle(301));
  bool found = false;
  for (int row = 1; row <= 23; ++row)
    found |= Trim(Row(row)) == "Keyboard timeout after 5.0 minutes . . .";
  EXPECT_TRUE(found);
  EXPECT_GE(host.sleptMs - before, 2900);
  EXPECT_TRUE(ScreenShows("Returning you to DOS"));
}

TEST_F(LimitsTest, KeyboardTimeoutIsToldBeforeTimeUp) {
  StartLocal();
  Session.MinutesLeft = 0;
  EXPECT_TRUE(CheckAfterIdle(400));
  EXPECT_TRUE(ScreenShows("Keyboard timeout after"));
  EXPECT_FALSE(ScreenShows("Sorry"));
}

TEST_F(LimitsTest, KeyboardTimeoutText) {
  struct Case {
    int16_t seconds;
    const char* text;
  } cases[] = {
      {0, "Keyboard timeout after 5.0 minutes . . ."},
      {59, "Keyboard timeout after 5.0 minutes . . ."},
      {330, "Keyboard timeout after 5.50 minutes . . ."},
      {61, "Keyboard timeout after 1.1 minutes . . ."},
      {90, "Keyboard timeout after 1.50 minutes . . ."},
      {659, "Keyboard timeout after 10.98 minutes . . ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    TheDoor().Reset();
    StartLocal();
    TheDoor().keyTimeoutSeconds = c.seconds;
    EXPECT_TRUE(CheckAfterIdle(700));
    bool found = false;
    for (int row = 1; row <= 23; ++row) found |= Trim(Row(row)) == c.text;
    EXPECT_TRUE(found);
  }
}

TEST_F(LimitsTest, IdleTimeAcrossMidnight) {
  StartLocal();
  host.SetTime(23, 59, 50);
  TheDoor().lastKeyTime = SecondsSinceMidnight();
  host.SetTime(0, 0, 10);
  EXPECT_FALSE(Ends([] { CheckTime(); }));

  host.SetTime(23, 58, 0);
  TheDoor().lastKeyTime = SecondsSinceMidnight();
  host.SetTime(0, 3, 1);
  EXPECT_TRUE(Ends([] { CheckTime(); }));
}

TEST_F(LimitsTest, UnsetLastKeyStartsNow) {
  StartLocal();
  host.SetTime(11, 0, 0);
  TheDoor().lastKeyTime = 0;
  EXPECT_FALSE(Ends([] { CheckTime(); }));
  EXPECT_EQ(TheDoor().lastKeyTime, 11 * 3600);
}

// The refresh pauses only on a serial line: a socket or a pseudo-terminal
// has nothing to refresh.
TEST_F(LimitsTest, IdlePortRefreshWindows) {
  struct Case {
    int32_t idle;
    bool window;
  } cases[] = {{49, false}, {50, true},   {55, true},  {56, false},
               {109, false}, {110, true}, {115, true}, {116, false}};
  for (bool serial : {true, false}) {
    SCOPED_TRACE(serial ? "serial line" : "socket");
    host.linkInfo.serial = serial;
    StartRemote();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.idle);
      int opens = host.linkOpens, closes = host.linkCloses;
      int64_t before = host.MonotonicMs();
      EXPECT_FALSE(CheckAfterIdle(c.idle));
      // The board's line is never closed, so its settings never come back
      // in the middle of the visit.
      EXPECT_EQ(host.linkCloses - closes, 0);
      EXPECT_EQ(host.linkOpens - opens, 0);
      EXPECT_EQ(host.MonotonicMs() - before >= 1900, c.window && serial);
      EXPECT_FALSE(Session.LocalMode);
      EXPECT_TRUE(TheDoor().linkOpen);
    }
    // The watch is armed again after a refresh.
    host.carrier = false;
    EXPECT_TRUE(Ends([] { ComDataWaiting(); }));
    EXPECT_TRUE(ScreenShows("Carrier lost ..."));
    host.carrier = true;
    TheDoor().Reset();
  }
}

// On a serial line a byte from the caller ends the pause at once, and no
// pause falls inside a cursor key's sequence.
TEST_F(LimitsTest, ByteFromTheCallerEndsTheRefresh) {
  host.linkInfo.serial = true;
  StartRemote();
  host.After(0.3, [this] { host.Send("k"); });
  int64_t before = host.MonotonicMs();
  EXPECT_FALSE(CheckAfterIdle(50));
  EXPECT_EQ(host.MonotonicMs() - before, 300);
  EXPECT_EQ(ComReadByte(), 'k');

  host.Send("\x1b");
  EXPECT_EQ(CallerKeys().Feed(static_cast<uint8_t>(ComReadByte()),
                              host.MonotonicMs()),
            Key());
  before = host.MonotonicMs();
  EXPECT_FALSE(CheckAfterIdle(51));
  EXPECT_EQ(host.MonotonicMs(), before) << "a sequence half read";
}

TEST_F(LimitsTest, IdleRefreshAcrossMidnight) {
  host.linkInfo.serial = true;
  host.SetTime(23, 59, 30);  // the hour left starts now
  StartRemote();
  host.SetTime(23, 59, 30);
  TheDoor().lastKeyTime = SecondsSinceMidnight();
  host.SetTime(0, 0, 20);
  int64_t before = host.MonotonicMs();
  EXPECT_FALSE(Ends([] { CheckTime(); }));
  EXPECT_GE(host.MonotonicMs() - before, 1900) << "50 s idle across midnight";
}

TEST_F(LimitsTest, LocalSessionNeverTouchesThePort) {
  StartLocal();
  // These are the edges of both windows, where a remote session on a serial line would pause.
  for (int32_t idle : {50, 55, 110, 115}) EXPECT_FALSE(CheckAfterIdle(idle));
  EXPECT_EQ(host.linkOpens, 0);
  EXPECT_EQ(host.linkCloses, 0);
  EXPECT_EQ(host.sleptMs, 0);
}

TEST_F(LimitsTest, CarrierGoneAfterTheRefresh) {
  host.linkInfo.serial = true;
  StartRemote();
  // The drop falls inside the pause, while the watch is off, so it is the carrier test after the
  // wait that has to notice it.
  host.After(1, [this] { host.carrier = false; });
  EXPECT_TRUE(CheckAfterIdle(50));
  EXPECT_TRUE(ScreenShows("Carrier lost ... Loading Night Owl BBS"));
  EXPECT_EQ(host.Sent().find("Thank you"), std::string::npos);
  EXPECT_NE(ReadFile("DOOR.SYS").find("JOHN SMITH"), std::string::npos);
}

TEST_F(LimitsTest, CarrierLostScreen) {
  StartRemote();
  EXPECT_TRUE(Ends(CarrierLost));
  Screen& screen = console::Model();
  // Columns count from 1 and substr from 0, so column 20 is offset 19. The first text fills
  // columns 20 to 35 in colour 12, and " Loading " with the board name follows from 36 in colour
  // 11.
  EXPECT_EQ(Row(10).substr(19, 38), "Carrier lost ... Loading Night Owl BBS");
  EXPECT_EQ(screen.Attr(10, 20), 0x0C);
  EXPECT_EQ(screen.Attr(10, 35), 0x0C);
  EXPECT_EQ(screen.Attr(10, 36), 0x0B);
  EXPECT_EQ(screen.Attr(10, 56), 0x0B);
  EXPECT_EQ(host.Sent().find("Carrier"), std::string::npos);
  EXPECT_EQ(host.linkCloses, 1);
  // Written back, no goodbye.
  EXPECT_NE(ReadFile("DOOR.SYS").find("JOHN SMITH"), std::string::npos);
  EXPECT_EQ(host.Sent().find("Thank you"), std::string::npos);
}

// The local display off: the sysop's terminal shows nothing of it, but the
// model (what attached viewers see) says why the node ends.
TEST_F(LimitsTest, CarrierLostWithTheLocalDisplayOff) {
  StartRemote();
  SysopKey(KeyName::kF9);
  host.terminalOut.clear();
  EXPECT_TRUE(Ends(CarrierLost));
  EXPECT_NE(Row(10).find("Carrier lost ..."), std::string::npos);
  console::Flush();
  EXPECT_EQ(host.terminalOut.find("Carrier lost"), std::string::npos);
  EXPECT_EQ(host.linkCloses, 1);
}

TEST_F(LimitsTest, CarrierDropsInTheMiddleOfAScreen) {
  StartRemote();
  host.writeBudget = 10;
  EXPECT_TRUE(Ends([] {
    DisplayText(std::string(200, 'x'), {.row = 1, .col = 1, .newLine = true});
    ComFlush();  // as before the next wait
    ADD_FAILURE() << "the door went on after the carrier dropped";
  }));
  EXPECT_TRUE(ScreenShows("Carrier lost ..."));
  EXPECT_EQ(host.Sent().size(), 10u);
  EXPECT_EQ(host.linkCloses, 1);
}

}  // namespace

namespace {

// When output must give up on a caller who takes none: the first of the
// time limit (at the clock minute the accounting sees it) and the
// inactivity time-out (one second past the allowance).
TEST_F(LimitsTest, SecondsUntilTheLimits) {
  struct Case {
    const char* what;
    int minutesLeft, adjust, second, idle, keyTimeout;
    int32_t until;
  } cases[] = {
      {"two minutes left, 20 s into the minute", 2, 0, 20, 0, 300, 40},
      {"an hour left, inactivity first", 60, 0, 0, 100, 300, 201},
      {"a timeout below 60 counts as 300", 60, 0, 0, 0, 10, 301},
      {"the sysop took the time", 10, 10, 5, 0, 300, 0},
      {"one minute left: due now", 1, 0, 30, 0, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheDoor().Reset();
    host.SetTime(10, 0, c.second);
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.MinutesLeft = static_cast<int16_t>(c.minutesLeft);
    Session.TimeAdjust = static_cast<int16_t>(c.adjust);
    TheDoor().keyTimeoutSeconds = c.keyTimeout;
    TheDoor().lastKeyTime = SecondsSinceMidnight() - c.idle;
    EXPECT_EQ(SecondsUntilLimits(), c.until);
  }
}

}  // namespace

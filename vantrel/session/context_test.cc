// A session leaves nothing behind for the next one: what one visit left in
// the door (a held key, a tick, trust, half a key sequence, an open link)
// is gone once a fake host is installed for the next, as a door's tests
// install one for each run.
#include "vantrel/platform/context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/trust.h"
#include "vantrel/session/node.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/terminal/screen.h"
#include "vantrel/testing/fake_host.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// A caller on the link of a session started by hand, an hour to go.
void StartVisit() {
  Session.Command.local = true;  // nothing to write back
  Session.LocalDisplay = true;
  Session.MinutesLeft = 600;
  Session.DoorStartMinutes = MinutesSinceMidnight();
  Session.CallTimeMinutes = Session.DoorStartMinutes;
  TheDoor().keyTimeoutSeconds = 3000;
  Session.LocalMode = false;
  ComOpen(1, false);
}

std::string Line() {
  return GetInput({.maxLength = 0, .promptFg = LightCyan}).value_or("-1");
}

TEST(DoorContextTest, TheNextSessionStartsFromNothing) {
  struct Case {
    const char* what;
    std::function<void(FakeHost&)> leave;  // in the first session
    std::function<void(FakeHost&)> check;  // in the next
    bool nextVisits = true;  // the next session opens a link first
  } cases[] = {
      {"a sysop's key held for the next input",
       [](FakeHost& h) {
         // The caller's ENTER ends the input in the turn that also reads
         // the sysop's key: the key is held for the next input.
         h.Send("\r");
         h.Type("x");
         EXPECT_EQ(Line(), "");
       },
       [](FakeHost& h) {
         h.Send("ok\r");
         EXPECT_EQ(Line(), "ok");
       }},
      {"the door's tick",
       [](FakeHost&) { SetWaitTick([] { ADD_FAILURE() << "old tick ran"; }); },
       [](FakeHost& h) {
         h.SetTime(10, 0, 29);
         h.After(5, [&h] { h.Send("\r"); });
         Line();  // the status refresh at 10:00:30 runs no tick
       }},
      {"untrusted console keys",
       [](FakeHost&) { SetConsoleKeysTrusted(false); },
       [](FakeHost&) { EXPECT_TRUE(ConsoleKeysTrusted()); }},
      {"a viewer's key",
       [](FakeHost&) { SetKeyViewer(3); },
       [](FakeHost&) { EXPECT_EQ(KeyViewer(), -1); }},
      {"half a cursor key from the caller",
       [](FakeHost& h) {
         EXPECT_EQ(CallerKeys().Feed(27, h.MonotonicMs()), Key());
         EXPECT_EQ(CallerKeys().Feed('[', h.MonotonicMs()), Key());
       },
       [](FakeHost& h) {
         h.Send("A\r");
         EXPECT_EQ(Line(), "A");
       }},
      {"chat and key help",
       [](FakeHost&) {
         TheDoor().chatActive = true;
         TheDoor().keyHelpShown = true;
       },
       [](FakeHost&) {
         EXPECT_FALSE(TheDoor().chatActive);
         EXPECT_FALSE(TheDoor().keyHelpShown);
       }},
      {"the open link and the screen",
       [](FakeHost&) { console::Write("\x1b[5;5Hleft"); },
       [](FakeHost& h) {
         EXPECT_EQ(console::Model().RowText(5), std::string(80, ' '));
         ComWriteString("x");
         EXPECT_EQ(h.Sent(), "");  // the link is closed until opened again
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost first;
    {
      ScopedFakeHost installed(first);
      StartVisit();
      c.leave(first);
    }
    FakeHost next;
    ScopedFakeHost installed(next);
    if (c.nextVisits) StartVisit();
    c.check(next);
  }
}

}  // namespace

#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/trust.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class InputTest : public DoorTest {
 protected:
  InputTest() { Fresh(); }

  // A fresh door for the next case, as this fixture starts it.
  void Fresh() {
    TheDoor().Reset();
    Session.LocalMode = true;
    Session.LocalDisplay = true;
    Session.AnsiMode = true;
    Session.ColorMode = true;
    Session.Command.local = true;  // started by hand: nothing to write back
    Session.MinutesLeft = 600;
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.CallTimeMinutes = Session.DoorStartMinutes;
    TheDoor().keyTimeoutSeconds = 3000;
    console::SetScrollRegion(1, 23);
  }

  // A caller on the link; bytes come through host.Send.
  void Remote() {
    Session.LocalMode = false;
    ConnectCaller();
  }

  // A line of any length, echoed in light green.
  std::string Line(const std::string& prompt = "") {
    return GetInput({.prompt = prompt,
              .maxLength = 0,
              .promptFg = LightCyan,
              .echoFg = LightGreen,
              .autoReturn = true,
              .markup = true}).value_or("-1");
  }

  // One key, as the menus and the quiz read it.
  std::string Key(bool autoReturn = true) {
    return GetInput({.autoReturn = autoReturn}).value_or("-1");
  }

  // The bytes the caller received from `mark` on.
  std::string SentSince(size_t mark) { return host.Sent().substr(mark); }
};

TEST_F(InputTest, EnterAloneGivesAnEmptyLineAndOneLineEnd) {
  Remote();
  host.Send("\r");
  size_t mark = host.Sent().size();
  EXPECT_EQ(Line(), "");
  std::string sent = SentSince(mark);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.substr(sent.size() - 2), "\r\n");
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(InputTest, SingleKeyReturnsAtOnceOrWaitsForEnterWithABell) {
  Remote();
  host.Send("ab");
  EXPECT_EQ(Key(1), "a");
  EXPECT_EQ(ComReadByte(), 'b');  // the second key is left for the next input

  host.Send("cd\r");
  size_t mark = host.Sent().size();
  EXPECT_EQ(Key(0), "c");
  std::string sent = SentSince(mark);
  EXPECT_NE(sent.find('c'), std::string::npos);
  EXPECT_NE(sent.find('\a'), std::string::npos);
  EXPECT_EQ(sent.find('d'), std::string::npos);  // refused, never echoed
}

// Keys past a full input that arrive together ring one bell, not one each;
// a key refused after the line went quiet rings again.
TEST_F(InputTest, OneBellPerBurstOfRefusedKeys) {
  Remote();
  host.Send("c" + std::string(100000, 'x'));
  host.After(1, [this] { host.Send("y"); });
  host.After(2, [this] { host.Send("\r"); });
  size_t mark = host.Sent().size();
  EXPECT_EQ(Key(0), "c");
  std::string sent = SentSince(mark);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 2) << sent.size();
  EXPECT_LT(sent.size(), 200u);
}

TEST_F(InputTest, CallerKeysTable) {
  Remote();
  struct Case {
    int16_t arrowKeys;
    std::string bytes;
    const char* result;
  } cases[] = {
      // Capitals are letters; after a zero byte they are scan codes.
      {1, "H", "H"},
      {1, "P", "P"},
      {1, "K", "K"},
      {1, "M", "M"},
      {1, "h", "h"},
      {0, "H", "H"},
      {1, std::string("\0H", 2), "UP"},
      {1, std::string("\0P", 2), "DOWN"},
      {1, std::string("\0K", 2), "LEFT"},
      {1, std::string("\0M", 2), "RIGHT"},
      {0, std::string("\0Hx", 3), "x"},
      {1, std::string("\0", 1) + "\r", ""},
      {1, "\x1b[A", "UP"},
      {1, "\x1b[B", "DOWN"},
      {1, "\x1b[C", "RIGHT"},
      {1, "\x1b[D", "LEFT"},
      {1, "\x1bOA", "UP"},
      {1, "\x1bOD", "LEFT"},
      {1, "\x1b[12;40Rx", "x"},  // a late cursor-position answer
      {1, "\x1b[21~x", "x"},     // F10
      {0, "\x1b[Ax", "x"},       // arrows are no text without ArrowKeys
      {1, "\x1bx", "x"},         // an Escape alone is ignored
      {1, "\x01x", "x"},         // control characters too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TheDoor().arrowKeys = c.arrowKeys;
    host.Send(c.bytes);
    EXPECT_EQ(Key(), c.result);
    EXPECT_EQ(ComDataWaiting(), 0);
  }
}

TEST_F(InputTest, SequencesSplitOrCutByEnterStillWork) {
  Remote();
  TheDoor().arrowKeys = true;
  host.Send("\x1b[");
  host.After(0.2, [this] { host.Send("A"); });
  EXPECT_EQ(Key(), "UP");

  // Escape, then "OK" typed seconds later: text, not a sequence.
  host.Send("\x1b");
  host.After(2, [this] { host.Send("ok\r"); });
  EXPECT_EQ(Line(), "ok");

  host.Send("ab\x1b[1\r");
  EXPECT_EQ(Line(), "ab");
}

TEST_F(InputTest, LocalArrowsAndEscapeDuringChat) {
  TheDoor().arrowKeys = true;
  host.Type("\x1b[B");
  EXPECT_EQ(Key(), "DOWN");

  TheDoor().chatActive = true;
  host.Type("hi\x1b");
  int row = CursorRow();
  EXPECT_EQ(Line(), "\x1b");
  EXPECT_EQ(CursorRow(), row);  // a quick finish: no line end

  // The caller's Escape does not end chat.
  Remote();
  host.Send("\x1b");
  host.After(2, [this] { host.Send("a\r"); });
  EXPECT_EQ(Line(), "a");
}

TEST_F(InputTest, WordWrapMovesThePartialWordAndKeepsTheText) {
  const std::string first = std::string(73, 'a') + " ";
  host.Type(first + "wxyz\r");
  EXPECT_EQ(Line("> "), first + "wxyz");
  EXPECT_EQ(Row(1), "> " + first + std::string(4, ' '));
  EXPECT_EQ(Row(2).substr(0, 5), "wxyz ");
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(InputTest, BackspaceReturnsToTheEndOfTheWrappedLine) {
  const std::string first = std::string(73, 'a') + " ";
  // Three backspaces empty the new line and take the old one back; the
  // fourth erases its blank; "q" lands right after the a's.
  host.Type(first + "wxy\b\b\b\bq\r");
  EXPECT_EQ(Line("> "), std::string(73, 'a') + "q");
  EXPECT_EQ(Row(1), "> " + std::string(73, 'a') + "q" + std::string(4, ' '));
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(InputTest, CallerBackspaceErasesOnBothScreens) {
  Remote();
  for (char erase : {'\b', '\x7f'}) {
    SCOPED_TRACE(static_cast<int>(erase));
    int row = CursorRow();
    host.Send(std::string("ab") + erase + "c\r");
    size_t mark = host.Sent().size();
    EXPECT_EQ(Line(), "ac");
    EXPECT_NE(SentSince(mark).find("\b \b"), std::string::npos);
    EXPECT_EQ(Row(row).substr(0, 3), "ac ");
  }
}

TEST_F(InputTest, BackspaceKeepsTheCursorWithTheLocalScreenOff) {
  Remote();
  Session.LocalDisplay = false;
  host.Send("abc\b\b");
  int col = 0;
  host.After(1, [&] {
    col = CursorCol();
    host.Send("\r");
  });
  EXPECT_EQ(Line(), "a");
  EXPECT_EQ(col, 2);
}

TEST_F(InputTest, ManyWrappedLinesKeepEveryCharacter) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "word" + std::to_string(i % 10) + " ";
  text += "end";  // about 23 screen lines
  host.Type(text + "\r");
  EXPECT_EQ(Line(), text);

  // And back over all of them: every character erased leaves nothing.
  host.Type(text + std::string(text.size(), '\b') + "z\r");
  EXPECT_EQ(Line(), "z");
}

TEST_F(InputTest, MarkersAreEchoedAsTyped) {
  // The partial word "^x^" is written again after the wrap: still literal.
  host.Type(std::string(75, 'a') + " ^x^\r");
  EXPECT_EQ(Line(), std::string(75, 'a') + " ^x^");
  EXPECT_EQ(Row(2).substr(0, 3), "^x^");
}

TEST_F(InputTest, TimeOutGivesMinusOneWithoutLineEnd) {
  struct Case {
    const char* what;
    int hour, minute, second;
    int32_t timeout;
    int64_t firesAtMs;
  } cases[] = {
      {"plain", 10, 0, 0, 5, 6000},
      {"across midnight", 23, 59, 58, 5, 6000},
      {"negative counts as positive", 12, 0, 0, -3, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fresh;
    SetHost(&fresh);
    fresh.SetTime(c.hour, c.minute, c.second);
    Fresh();
    Session.LocalMode = false;
    ConnectCaller();
    int row = CursorRow();
    EXPECT_EQ(GetInput({.maxLength = 10, .timeoutSeconds = c.timeout}).value_or("-1"), "-1");
    EXPECT_EQ(fresh.MonotonicMs(), c.firesAtMs);
    EXPECT_EQ(fresh.Sent().find("\r\n"), std::string::npos);
    EXPECT_EQ(CursorRow(), row);
    SetHost(&host);
  }
}

TEST_F(InputTest, AnInputWithoutNewLineLeavesOutOnlyItsOwnLineEnd) {
  host.Type("a\r");
  EXPECT_EQ(GetInput({.maxLength = 0, .newLine = false}).value_or("-1"), "a");
  EXPECT_EQ(CursorRow(), 1);
  host.Type("b\r");
  EXPECT_EQ(Line(), "b");
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(InputTest, PromptIsShownWithMarkupWhereAsked) {
  host.Type("x\r");
  GetInput({.prompt = "Pick ^A^: ",
            .maxLength = 0,
            .row = 5,
            .col = 10,
            .promptFg = Yellow,
            .markup = true});
  EXPECT_EQ(Row(5).substr(9, 9), "Pick A: x");
}

// The prompt goes to the caller once, in its colour, its markers read only
// when asked for (a caller's name with ~ or ^ in it shows as typed).
TEST_F(InputTest, PromptMarkersAreReadOnlyWhenAsked) {
  struct Case {
    bool markup;
    const char* sent;  // the prompt as the caller receives it
  } cases[] = {
      {false, "\x1b[4;1f\x1b[1;36;40m~Ann~? \x1b[0m"},
      {true, "\x1b[4;1f\x1b[1;36;40m\x1b[0m\x1b[1;34;40mAnn\x1b[0m"
             "\x1b[1;36;40m? \x1b[0m"},
  };
  Remote();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    host.Sent().clear();
    host.Send("y");
    EXPECT_EQ(GetInput({.prompt = "~Ann~? ",
                        .row = 4,
                        .col = 1,
                        .promptFg = LightCyan,
                        .autoReturn = true,
                        .echo = false,
                        .newLine = false,
                        .markup = c.markup}),
              "y");
    EXPECT_EQ(host.Sent(), c.sent);
  }
}

TEST_F(InputTest, BothSidesTypingAtOnceLoseNothing) {
  Remote();
  host.Send("a\r");
  host.Type("b");
  EXPECT_EQ(Line(), "ab");

  // ENTER from the caller ends the input; the sysop's key of the same turn
  // goes to the next one.
  host.Send("\r");
  host.Type("c");
  EXPECT_EQ(Line(), "");
  host.After(1, [this] { host.Send("\r"); });
  EXPECT_EQ(Line(), "c");
}

TEST_F(InputTest, FossilLinkDropsStars) {
  Remote();
  TheDoor().useFossil = true;
  host.Send("a*b\r");
  EXPECT_EQ(Line(), "ab");
}

TEST_F(InputTest, CarrierLossEndsTheDoor) {
  Remote();
  host.carrier = false;
  EXPECT_TRUE(Ends([this] { Line(); }));
}

TEST_F(InputTest, StatusLineIsRedrawnOnTheThirtiethSecond) {
  host.SetTime(10, 0, 5);
  bool blankBefore = false;
  host.After(20, [&] { blankBefore = Row(25) == std::string(80, ' '); });
  EXPECT_EQ(GetInput({.maxLength = 0, .timeoutSeconds = 30}).value_or("-1"), "-1");
  EXPECT_TRUE(blankBefore);
  EXPECT_NE(Row(25).find("HOME=Help"), std::string::npos);
}

// Only the sysop's own keyboard reaches the sysop key table.
TEST_F(InputTest, SysopKeysComeOnlyFromATrustedConsole) {
  TheDoor().arrowKeys = false;
  Session.MinutesLeft = 60;
  host.Type("\x1b[A\r");  // Up: five more minutes
  Line();
  EXPECT_EQ(Session.TimeAdjust, -5);

  struct Untrust {
    Untrust() { SetConsoleKeysTrusted(false); }
    ~Untrust() { SetConsoleKeysTrusted(true); }
  } untrusted;
  host.Type("\x1b[Ax\r");
  EXPECT_EQ(Line(), "x");  // still input
  EXPECT_EQ(Session.TimeAdjust, -5);
}

TEST_F(InputTest, CallerBytesNeverReachTheSysopKeyTable) {
  Remote();
  TheDoor().arrowKeys = false;
  // Up twice and Right: ten minutes and a level, were they sysop keys.
  host.Send("\x1b[A\x1bOA\x1b[C\x1b\r");
  Line();
  EXPECT_EQ(Session.TimeAdjust, 0);
  EXPECT_EQ(Session.SecurityLevel, 0);
}

// A host that records when each wait ends, and fails a door that turns
// without ever waiting (it would otherwise spin forever on the fake clock).
// A caller's letters beyond ASCII reach the text as their CP437 codes,
// whether the terminal sends CP437 bytes or UTF-8, and are echoed as that
// terminal shows them; a character CP437 has no glyph for is dropped whole.
TEST_F(InputTest, LettersBeyondAsciiReachTheTextAsCp437Codes) {
  struct Case {
    bool utf8;
    std::string bytes;
    std::string text;
    std::string echo;
  } cases[] = {
      {true, "caf\xc3\xa9\r", "caf\x82", "\xc3\xa9"},  // é is 130
      {false, "caf\x82\r", "caf\x82", "\x82"},
      {true, "Stra\xc3\x9f" "e\r", "Stra\xe1" "e", "\xc3\x9f"},  // ß 225
      {false, "\xe1\xff\r", "\xe1\xff", "\xff"},
      {true, "\xe2\x82\xac!\r", "!", "!"},  // the euro sign: none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Remote();
    ComUseUtf8(c.utf8);
    host.Send(c.bytes);
    size_t mark = host.Sent().size();
    EXPECT_EQ(Line(), c.text);
    EXPECT_NE(SentSince(mark).find(c.echo), std::string::npos);
  }
}

class WaitRecorder : public FakeHost {
 public:
  std::vector<int64_t> wakes;
  vantrel::testing::ClockTime Now() override {
    if (++spins_ > 100000) throw std::runtime_error("turns without waiting");
    return FakeHost::Now();
  }
  void WaitForInput(int64_t ms) override {
    spins_ = 0;
    FakeHost::WaitForInput(ms);
    wakes.push_back(MonotonicMs());
  }

 private:
  int spins_ = 0;
};

// An idle wait sleeps until the next thing a turn can find changed: the
// status refresh on each :00 and :30, the inactivity time-out, the input's
// own time-out, or a key; never in between.
TEST_F(InputTest, AnIdleTurnSleepsUntilSomethingCanChange) {
  struct Case {
    const char* name;
    int64_t startMs;        // into the second when the input begins
    int32_t timeout;        // the input's own
    int16_t keyTimeout;     // inactivity
    double keyAt;           // seconds; 0: none
    std::vector<int64_t> wakes;
    bool ends;              // the inactivity time-out ends the door
  } cases[] = {
      {"own time-out", 0, 20, 3000, 0, {21000}, false},
      {"mid-second start", 250, 20, 3000, 0, {21000}, false},
      {"a key after two minutes", 0, 0, 3000, 125,
       {30000, 60000, 90000, 120000, 125000}, false},
      {"a key mid-second", 250, 0, 3000, 40.5, {30000, 40750}, false},
      {"inactivity", 0, 0, 60, 0, {30000, 60000, 61000}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WaitRecorder idle;
    SetHost(&idle);
    idle.SetTime(10, 0, 0);
    idle.SleepMs(c.startMs);
    TheDoor().lastKeyTime = SecondsSinceMidnight();
    Session.DoorStartMinutes = MinutesSinceMidnight();
    TheDoor().keyTimeoutSeconds = c.keyTimeout;
    if (c.keyAt > 0) idle.After(c.keyAt, [&idle] { idle.Type("x"); });
    bool ended = Ends([&] {
      GetInput({.prompt = "Name? ",
                .timeoutSeconds = c.timeout,
                .autoReturn = true,
                .markup = true});
    });
    SetHost(&host);
    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(idle.wakes, c.wakes);
    // The local screen was shown before the first wait.
    EXPECT_NE(idle.terminalOut.find("Name?"), std::string::npos);
  }
}

// A key typed in the idle windows (50-55 s and 110-115 s without a key) is
// taken at once, and a cursor key's sequence stays one key, on a serial
// line (whose idle refresh a byte ends) as on a socket (which has none).
TEST_F(InputTest, KeysAfterIdlenessAreTakenAtOnceAndWhole) {
  TheDoor().arrowKeys = true;
  for (bool serial : {false, true}) {
    for (double at : {52.0, 112.5, 5.0}) {
      SCOPED_TRACE(std::string(serial ? "serial " : "socket ") +
                   std::to_string(at));
      Fresh();
      TheDoor().arrowKeys = true;
      host.linkInfo.serial = serial;
      Remote();
      Session.BaudText = "38400";
      int64_t sent = host.MonotonicMs() + static_cast<int64_t>(at * 1000);
      host.After(at, [this] { host.Send("\x1b[B"); });
      EXPECT_EQ(Key(), "DOWN");
      EXPECT_EQ(host.MonotonicMs(), sent);
    }
  }
}

}  // namespace

namespace {

// The board's SIGHUP or SIGTERM ends a session without a caller link too
// (a local logon from a board), instead of leaving it to SIGKILL.
TEST_F(InputTest, HangupSignalEndsALocalSession) {
  host.After(3, [this] { host.hangup = true; });
  EXPECT_TRUE(Ends([this] { Line(); }));
  EXPECT_NE(Row(10).find("Carrier lost ..."), std::string::npos);
}

// A lone Escape from the sysop is known after about 50 ms, not a second.
TEST_F(InputTest, LoneEscapeFromTheSysopArrivesQuickly) {
  TheDoor().chatActive = true;
  host.After(0.2, [this] { host.Type("\x1b"); });
  int64_t start = host.MonotonicMs();
  EXPECT_EQ(Line(), "\x1b");
  EXPECT_LT(host.MonotonicMs() - start, 400);
}

}  // namespace

namespace {

TEST_F(InputTest, InChatTheCallersCapitalArrowLettersAreText) {
  Remote();
  TheDoor().arrowKeys = true;
  TheDoor().chatActive = true;
  host.Send("Hi PMK\r");
  EXPECT_EQ(Line(), "Hi PMK");
  TheDoor().chatActive = false;
  host.Send("H");
  EXPECT_EQ(Key(), "H");
}

}  // namespace

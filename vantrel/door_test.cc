// The door author's header: what its options send, and what Ask and the
// error trap give back.
#include "vantrel/door.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/dos.h"
#include "tests/test_support.h"

namespace {

class DoorHeaderTest : public DoorTest {
 protected:
  DoorHeaderTest() {
    Session.LocalDisplay = -1;
    Session.Command.local = true;  // started by hand: nothing to write back
    Session.BaudText = "LOCAL";
    Session.MinutesLeft = 600;
    Session.TimeLeftNow = 600;
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.CallTimeMinutes = Session.DoorStartMinutes;
    Session.KeyTimeoutSeconds = 3000;
    Session.AnsiMode = Session.ColorMode = -1;
    ConnectCaller();
  }
};

TEST_F(DoorHeaderTest, ShowSendsWhatItsOptionsSay) {
  struct Case {
    std::string text;
    vantrel::Style style;
    std::string sent;
  } cases[] = {
      // Markup off by default: the caller's own ~ and ^ arrive as typed.
      {"A~n^n", {.row = 3, .col = 5}, "\x1b[3;5f\x1b[1;37;40mA~n^n\x1b[0m"},
      {"A~n~n", {.row = 3, .col = 5, .markup = true},
       "\x1b[3;5f\x1b[1;37;40mA\x1b[0m\x1b[1;34;40mn\x1b[0m\x1b[1;37;40mn"
       "\x1b[0m"},
      {"Hi", {.fg = vantrel::Yellow, .bg = vantrel::Blue, .row = 1, .col = 1,
              .newLine = true},
       "\x1b[1;1f\x1b[1;33;44mHi\x1b[0m\r\n"},
      {"abc", {.row = 2, .centre = true, .beep = true,
               .letterCase = vantrel::Case::Upper},
       "\x1b[2;38f\x1b[1;37;40mABC\x1b[0m\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host.Sent().clear();
    vantrel::Show(c.text, c.style);
    EXPECT_EQ(host.Sent(), c.sent);
  }
}

TEST_F(DoorHeaderTest, MoveToPlacesTheNextShowAndSendsNothing) {
  vantrel::MoveTo(40, 0);  // held inside the caller's rows
  EXPECT_EQ(host.Sent(), "");
  vantrel::Show("x");
  EXPECT_EQ(host.Sent(), "\x1b[23;1f\x1b[1;37;40mx\x1b[0m");
}

TEST_F(DoorHeaderTest, AskTellsATimeOutFromACallerWhoTypedMinusOne) {
  host.Send("-1\r");
  EXPECT_EQ(vantrel::Ask({.maxLength = 5, .timeoutSeconds = 30}), "-1");
  EXPECT_EQ(vantrel::Ask({.maxLength = 5, .timeoutSeconds = 30}), std::nullopt);
}

TEST_F(DoorHeaderTest, AskShowsAPromptWithoutMarkupAsTyped) {
  host.Send("y");
  EXPECT_EQ(vantrel::Ask({.prompt = "~Ann~? ", .row = 4, .col = 1,
                          .autoReturn = true, .newLine = false}),
            "y");
  EXPECT_NE(host.Sent().find("~Ann~? "), std::string::npos) << host.Sent();
  EXPECT_EQ(host.Sent().find("\r\n"), std::string::npos);
}

TEST_F(DoorHeaderTest, KeyTakesOneKeyWithoutEcho) {
  Session.ArrowKeys = 1;
  host.Send("q\x1b[A");
  EXPECT_EQ(vantrel::Key(), "q");
  EXPECT_EQ(vantrel::Key(), "UP");
  EXPECT_EQ(host.Sent().find('q'), std::string::npos);
}

TEST_F(DoorHeaderTest, LookingAtTheCallerChangesNothingWrittenBack) {
  Session.UserName = "ANN ~SYSOP";
  Session.TimeLeftNow = 17;
  Session.MinutesUsed = 3;
  host.SetTime(host.Now().hour + 1, host.Now().minute);
  vantrel::CallerInfo c = vantrel::Caller();
  EXPECT_EQ(c.name, "ANN ~SYSOP");
  EXPECT_EQ(c.minutesLeft, 540);  // an hour of the 600 gone
  EXPECT_TRUE(c.ansi && c.colour && !c.local);
  EXPECT_EQ(Session.TimeLeftNow, 17);
  EXPECT_EQ(Session.MinutesUsed, 3);
}

TEST_F(DoorHeaderTest, EveryExceptionEndsLikeARunTimeError) {
  struct Case {
    const char* what;
    vantrel::DoorFunction door;
  } cases[] = {
      {"std::runtime_error", [] { throw std::runtime_error("oops"); }},
      {"std::out_of_range", [] { (void)std::string().at(3); }},
      {"an int", [] { throw 42; }},
      {"vantrel::Fail", [] { vantrel::Fail(53, "no such file"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("VANTREL.ERR");
    EXPECT_EQ(vantrel::RunInstalled(c.door), 0);
    EXPECT_NE(ReadFile("VANTREL.ERR").find("ERROR #"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(ProgramCommandTest, AProgramsOwnCommandTakesTheArgumentsAfterIt) {
  std::vector<std::string> seen;
  vantrel::Program program{
      .name = "door",
      .version = "1.0",
      .summary = "A door.",
      .usage = "door CONFIG",
      .commands = {{.option = "--count",
                    .args = "FILE...",
                    .help = "count the files",
                    .run = [&](const std::vector<std::string>& args,
                               std::string& out, std::string& err) {
                      seen = args;
                      out = "counted\n";
                      err = "a warning\n";
                      return 3;
                    }},
                   {.option = "--a-command-with-a-long-name",
                    .args = "WITH ARGS",
                    .help = "on two lines"}}};
  std::string out, err;
  EXPECT_EQ(vantrel::ProgramCommand(program, {"--count", "a", "--set", "2"},
                                    "", out, err),
            3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "--set", "2"}));
  EXPECT_EQ(out, "counted\n");
  EXPECT_EQ(err, "a warning\n");

  // Only as the first argument: elsewhere it is an unknown option.
  out.clear(), err.clear(), seen.clear();
  EXPECT_EQ(vantrel::ProgramCommand(program, {"DOOR.CFG", "--count"}, "", out,
                                    err),
            2);
  EXPECT_TRUE(seen.empty());

  out.clear(), err.clear();
  EXPECT_EQ(vantrel::ProgramCommand(program, {"--help"}, "", out, err), 0);
  EXPECT_NE(out.find("\n  --count FILE...        count the files\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("\n  --a-command-with-a-long-name WITH ARGS\n"
                     "                         on two lines\n"),
            std::string::npos) << out;
}

}  // namespace

// The door author's header: what its options send, and what Ask and the
// error trap give back.
#include "vantrel/door.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "tests/lock_holder.h"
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

// --- Files several nodes update ------------------------------------------------

TEST(LockFileNameTest, TheExtensionBecomesLck) {
  const std::pair<const char*, const char*> cases[] = {
      {"SCORES.DAT", "SCORES.LCK"},
      {"SCORES", "SCORES.LCK"},
      {"data/HANG.BUL", "data/HANG.LCK"},
      {"C:\\DOORS.D\\TOP", "C:\\DOORS.D\\TOP.LCK"},
      {"A.B.C", "A.LCK"},
  };
  for (auto [name, lock] : cases) EXPECT_EQ(vantrel::LockFileName(name), lock) << name;
}

TEST_F(DoorHeaderTest, UpdateLinesReadsChangesAndWritesBackUnderItsLock) {
  std::vector<std::string> seen;
  EXPECT_TRUE(vantrel::UpdateLines("TOP.DAT", [&](std::vector<std::string>& lines) {
    seen = lines;
    lines.push_back("10,Ann");
  }));
  EXPECT_TRUE(seen.empty()) << "a missing file has no lines";
  EXPECT_EQ(ReadFile("TOP.DAT"), "10,Ann\r\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "TOP.LCK"));
  // Lines left as they were are not written again.
  const auto written = std::filesystem::last_write_time(dir / "TOP.DAT");
  std::filesystem::create_hard_link(dir / "TOP.DAT", dir / "held");
  EXPECT_TRUE(vantrel::UpdateLines("TOP.DAT", [](std::vector<std::string>&) {}));
  EXPECT_TRUE(std::filesystem::equivalent(dir / "TOP.DAT", dir / "held"));
  EXPECT_EQ(std::filesystem::last_write_time(dir / "TOP.DAT"), written);
}

// Another node that keeps the lock: UpdateLines gives up after the bound,
// leaves the file, tells the sysop and lets the visit go on; a FileLock not
// had is run-time error 70.
TEST_F(DoorHeaderTest, ALockNeverHadIsToldAndTheVisitGoesOn) {
  WriteFile("TOP.DAT", "10,Ann\r\n");
  LockHolder holder((dir / "TOP.LCK").string(), F_RDLCK);
  ASSERT_TRUE(holder.Holds());
  bool changed = false;
  EXPECT_FALSE(vantrel::UpdateLines(
      "TOP.DAT", [&](std::vector<std::string>&) { changed = true; },
      {.seconds = 3}));
  EXPECT_FALSE(changed);
  EXPECT_EQ(ReadFile("TOP.DAT"), "10,Ann\r\n");
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_NE(host.failures[0].find(
                "TOP.LCK: locked by another process for 3 s; TOP.DAT was not updated"),
            std::string::npos)
      << host.failures[0];
  try {
    vantrel::FileLock lock("TOP.LCK", {.seconds = 1});
    ADD_FAILURE() << "the lock was had";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 70);
    EXPECT_NE(e.what.find("TOP.LCK: locked by another process for 1 s"),
              std::string::npos);
  }
}

// Eight nodes recording five scores each into one file at once: nothing is
// lost (a lock on the file itself, which WriteLines renames away, kept 6 of
// 10 in the same race).
TEST_F(DoorHeaderTest, EightProcessesUpdatingOneFileLoseNothing) {
  constexpr int kNodes = 8, kEach = 5;
  std::vector<pid_t> nodes;
  for (int n = 0; n < kNodes; ++n) {
    pid_t pid = ::fork();
    if (pid == 0) {
      SetHost(nullptr);  // real time: the others really hold the lock
      bool all = true;
      for (int i = 0; i < kEach; ++i)
        all = vantrel::UpdateLines("TOP.DAT", [&](std::vector<std::string>& lines) {
                lines.push_back(std::to_string(n) + "," + std::to_string(i));
              }) && all;
      ::_exit(all ? 0 : 1);
    }
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> lines = vantrel::ReadLines("TOP.DAT");
  EXPECT_EQ(lines.size(), static_cast<size_t>(kNodes * kEach));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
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

// The door author's header: what its options send, and what Ask and the
// error trap give back.
#include "vantrel/door.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "tests/lock_holder.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Fixture for the tests of the door author's calls: a connected caller on the local display, with
// ANSI and colour on and 600 minutes left. The tests type through host.Send, read what the door
// sent from host.Sent() and move time with the host's clock.
class DoorHeaderTest : public DoorTest {
 protected:
  DoorHeaderTest() {
    Session.LocalDisplay = true;
    Session.Command.local = true;  // started by hand: nothing to write back
    Session.BaudText = "LOCAL";
    Session.MinutesLeft = 600;
    // Both start times are taken from the host's clock at the same point, so the 600 minutes are
    // still whole when a test begins and shrink as the test moves that clock.
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.CallTimeMinutes = Session.DoorStartMinutes;
    // Far above the 60 seconds that the tick test lets pass before its caller types.
    TheDoor().keyTimeoutSeconds = 3000;
    Session.AnsiMode = Session.ColorMode = true;
    // The MoveTo test expects host.Sent() to be empty without clearing it first, so setting up the
    // caller must leave no bytes there.
    ConnectCaller();
  }
};

// Compares whole byte strings: position, colour, text, reset, then the line end or the beep. With
// markup on, "A~n~n" becomes three runs, each with its own colour and reset, the middle n in blue
// (1;34) and the last back in white (1;37). Centred "abc" takes columns 38 to 40, which leaves 37
// columns before it and 40 after it on an 80-column row.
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
    // Sent() gathers bytes across calls, so without this the exact comparison would also meet the
    // output of the cases before.
    host.Sent().clear();
    vantrel::Show(c.text, c.style);
    EXPECT_EQ(host.Sent(), c.sent);
  }
}

// Row 40, column 0 becomes row 23, column 1. The new place is only remembered. It goes out as the
// position in front of the next Show, whose style names no row or column.
TEST_F(DoorHeaderTest, MoveToPlacesTheNextShowAndSendsNothing) {
  vantrel::MoveTo(40, 0);  // held inside the caller's rows
  EXPECT_EQ(host.Sent(), "");
  vantrel::Show("x");
  EXPECT_EQ(host.Sent(), "\x1b[23;1f\x1b[1;37;40mx\x1b[0m");
}

// The answer is an optional string, so no typed text can be mistaken for a time-out: "-1" comes
// back as those two characters, silence as nullopt.
TEST_F(DoorHeaderTest, AskTellsATimeOutFromACallerWhoTypedMinusOne) {
  host.Send("-1\r");
  EXPECT_EQ(vantrel::Ask({.maxLength = 5, .timeoutSeconds = 30}), "-1");
  // The first Ask used up everything typed, its ENTER included, so this one finds no input and
  // runs out its 30 seconds.
  EXPECT_EQ(vantrel::Ask({.maxLength = 5, .timeoutSeconds = 30}), std::nullopt);
}

TEST_F(DoorHeaderTest, AskShowsAPromptWithoutMarkupAsTyped) {
  // No ENTER follows the letter, so it is autoReturn that has to end the answer.
  host.Send("y");
  EXPECT_EQ(vantrel::Ask({.prompt = "~Ann~? ", .row = 4, .col = 1,
                          .autoReturn = true, .newLine = false}),
            "y");
  EXPECT_NE(host.Sent().find("~Ann~? "), std::string::npos) << host.Sent();
  // With newLine off, the end of the answer must not move the caller to the next row.
  EXPECT_EQ(host.Sent().find("\r\n"), std::string::npos);
}

TEST_F(DoorHeaderTest, KeyTakesOneKeyWithoutEcho) {
  TheDoor().arrowKeys = true;
  // The first Key must take the q alone and leave the escape sequence for the second, which turns
  // its three bytes into the one name UP.
  host.Send("q\x1b[A");
  EXPECT_EQ(vantrel::Key(), "q");
  EXPECT_EQ(vantrel::Key(), "UP");
  EXPECT_EQ(host.Sent().find('q'), std::string::npos);
}

TEST_F(DoorHeaderTest, LookingAtTheCallerChangesNothingWrittenBack) {
  Session.UserName = "ANN ~SYSOP";
  const int start = Session.DoorStartMinutes;
  host.SetTime(host.Now().hour + 1, host.Now().minute);
  // The minutes are worked out afresh from the clock: 600 less the 60 that passed gives 540.
  vantrel::CallerInfo c = vantrel::Caller();
  EXPECT_EQ(c.name, "ANN ~SYSOP");
  EXPECT_EQ(c.minutesLeft, 540);  // an hour of the 600 gone
  EXPECT_TRUE(c.ansi && c.colour && !c.local);
  // What the minutes are worked out from stays as it was.
  EXPECT_EQ(Session.MinutesLeft, 600);
  EXPECT_EQ(Session.TimeAdjust, 0);
  EXPECT_EQ(Session.DoorStartMinutes, start);
  // A second look must give 540 again. Had the first stored its result in MinutesLeft and kept the
  // old start, the same hour would be taken off twice, giving 480.
  EXPECT_EQ(vantrel::Caller().minutesLeft, 540);
}

// RunInstalled has to catch whatever the door throws, even a value that is no std::exception such
// as the int 42, write it to the error log and still return 0.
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
    // The log of the case before would satisfy the search below, so each case starts without one.
    std::remove("VANTREL.ERR");
    EXPECT_EQ(vantrel::RunInstalled(c.door), 0);
    EXPECT_NE(ReadFile("VANTREL.ERR").find("ERROR #"), std::string::npos);
  }
}

// --- What door authors asked for --------------------------------------------

TEST_F(DoorHeaderTest, KeyWithATimeOut) {
  // ENTER alone gives an empty string, which is a key, while nullopt means that none came in time.
  struct Case {
    const char* typed;  // nullptr: nothing
    std::optional<std::string> key;
  } cases[] = {{"x", "x"}, {"\r", ""}, {nullptr, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(nothing)");
    if (c.typed) host.Send(c.typed);
    const int64_t start = host.MonotonicMs();
    EXPECT_EQ(vantrel::Key(5), c.key);
    if (!c.typed) {
      // The wait must really last the 5 seconds on the host's clock, not just report that it did.
      EXPECT_GE(host.MonotonicMs() - start, 5000);
    }
    // A null pointer cannot be searched for, so the silent case looks for byte 1 instead.
    EXPECT_EQ(host.Sent().find(c.typed ? c.typed : "\x01"), std::string::npos)
        << "the key was echoed";
  }
}

// The tick runs at each refresh of the status rows while the caller is
// waited for, and what it shows does not move the caller's typing.
TEST_F(DoorHeaderTest, TheTickRunsWhileTheDoorWaitsAndTypingGoesOnInPlace) {
  // From 10:00:05 the caller's key comes 60 seconds later, at 10:01:05. That spans the refreshes
  // at 10:00:30 and 10:01:00 and stops short of the one at 10:01:30.
  host.SetTime(10, 0, 5);
  int ticks = 0;
  vantrel::WhileWaiting([&] {
    ++ticks;
    vantrel::Show("tick", {.row = 1, .col = 70});
  });
  // Set up before Ask, because Ask does not return until the caller has answered.
  host.After(60, [&] { host.Send("a\r"); });
  std::optional<std::string> typed =
      vantrel::Ask({.prompt = "Name: ", .maxLength = 8, .row = 10, .col = 1});
  EXPECT_EQ(typed, "a");
  EXPECT_EQ(ticks, 2);  // 10:00:30 and 10:01:00 (and none after ENTER)
  const std::string& sent = host.Sent();
  // The last tick is the one that counts: the position sent after it shows where typing went on.
  // "Name: " fills columns 1 to 6 of row 10, so the echo belongs at column 7.
  const size_t tick = sent.rfind("tick");
  ASSERT_NE(tick, std::string::npos);
  EXPECT_NE(sent.find("\x1b[10;7f", tick), std::string::npos)
      << "the echo did not go back to the prompt";
  // The tick ends with the visit.
  vantrel::WhileWaiting(nullptr);
  // 31 seconds is longer than the half minute between refreshes, so a tick still installed would
  // run at least once more and raise the count above 2.
  host.After(31, [&] { host.Send("\r"); });
  vantrel::Ask({});
  EXPECT_EQ(ticks, 2);
}

TEST_F(DoorHeaderTest, TheDoorsFilesAndNames) {
  EXPECT_EQ(vantrel::ConfigurationFile(), "");  // LOCAL
  Session.Command.local = false;
  Session.Command.configPath = "NODE1/DOOR.CFG";
  EXPECT_EQ(vantrel::ConfigurationFile(), "NODE1/DOOR.CFG");
  // canonical resolves symbolic links in the test directory, so DoorDirectory has to give the
  // resolved path too.
  EXPECT_EQ(std::filesystem::path(vantrel::DoorDirectory()),
            std::filesystem::canonical(dir));
  // Only the letters A to Z change. Byte 8E, a capital letter with an umlaut in code page 437,
  // stays as it is.
  EXPECT_EQ(vantrel::Lower("MiXeD 1 \x8E"), "mixed 1 \x8E");
}

// Line ends that join what they meet, on screens drawn first: a post (a
// vertical line), a double post, a box.
TEST_F(DoorHeaderTest, LineEndsJoinWhatTheyMeet) {
  using vantrel::LineOptions;
  // Lengths count both end cells. A post from row 5 with length 6 has its foot on row 10, and a
  // line from column 11 with length 10 ends on column 20, which is why the foot case looks at row
  // 10, column 20.
  struct Case {
    const char* what;
    std::function<void()> before;
    LineOptions line;
    int row, col;  // the end looked at
    // The code page 437 box character expected in that cell, such as 195 (├) where a line starts
    // on a post's middle.
    uint8_t ch;
  } cases[] = {
      {"on the top of a post", [] { vantrel::Line({.row = 5, .col = 10, .length = 6, .vertical = true}); },
       {.row = 5, .col = 10, .length = 10, .corners = true}, 5, 10, 218},
      {"on a post's middle", [] { vantrel::Line({.row = 5, .col = 10, .length = 6, .vertical = true}); },
       {.row = 7, .col = 10, .length = 10, .corners = true}, 7, 10, 195},
      {"into the foot of a post", [] { vantrel::Line({.row = 5, .col = 20, .length = 6, .vertical = true}); },
       {.row = 10, .col = 11, .length = 10, .corners = true}, 10, 20, 217},
      {"on a double post's middle", [] { vantrel::Line({.row = 5, .col = 10, .length = 6, .vertical = true, .style = 2}); },
       {.row = 7, .col = 10, .length = 10, .corners = true}, 7, 10, 199},
      {"down from a box's top edge", [] { vantrel::Box({.top = 5, .left = 5, .bottom = 10, .right = 30}); },
       {.row = 5, .col = 15, .length = 6, .vertical = true, .corners = true}, 5, 15, 194},
      {"down into a box's bottom edge", [] { vantrel::Box({.top = 5, .left = 5, .bottom = 10, .right = 30}); },
       {.row = 5, .col = 15, .length = 6, .vertical = true, .corners = true}, 10, 15, 193},
      {"a free end stays a line", [] {},
       {.row = 5, .col = 10, .length = 10, .corners = true}, 5, 19, 196},
      {"without corners a post is crossed", [] { vantrel::Line({.row = 5, .col = 10, .length = 6, .vertical = true}); },
       {.row = 5, .col = 10, .length = 10}, 5, 10, 197},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines join whatever is already on the screen, so what the case before drew must go first.
    vantrel::Clear();
    c.before();
    vantrel::Line(c.line);
    // Columns count from 1 and the string from 0. The cast is needed because these codes lie above
    // 127 and would be negative where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(Row(c.row)[static_cast<size_t>(c.col - 1)]), c.ch);
  }
}

// The cell looked at, row 3, column 11, lies just right of a box that ends at column 10. A shadow
// dims bright white (0F) to 07 and puts its own colour in the background, so blue gives 17.
// NoShadow leaves 0F alone.
TEST_F(DoorHeaderTest, ABoxShadowIsAColourOrNone) {
  struct Case {
    int shadow;
    uint8_t attr;  // of a cell right of the box afterwards (white on black before)
  } cases[] = {{vantrel::Black, 0x07}, {vantrel::Blue, 0x17},
               {vantrel::NoShadow, 0x0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shadow);
    vantrel::Clear();
    vantrel::Box({.top = 2, .left = 2, .bottom = 5, .right = 10, .shadow = c.shadow});
    // A cell holds its character in the low byte and its attribute in the high one.
    EXPECT_EQ(console::ReadCell(3, 11) >> 8, c.attr);
  }
}

// Numbers far beyond the screen are held at its edge, as the 16-bit ends
// were: the same bytes as the call with those ends, never a border
// gigabytes long or an overflow.
TEST_F(DoorHeaderTest, NumbersFarBeyondTheScreenAreHeldAtItsEdge) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* what;
    // The same call twice: far with the ends of int, edge with the ends of a 16-bit number.
    std::function<void()> far, edge;
  } cases[] = {
      {"Show", [] { vantrel::Show("x", {.fg = kMax, .bg = kMin, .row = kMax, .col = kMin}); },
       [] { vantrel::Show("x", {.fg = 32767, .bg = -32768, .row = 32767, .col = -32768}); }},
      {"Box", [] { vantrel::Box({.top = 2, .left = kMin, .bottom = 6, .right = kMax}); },
       [] { vantrel::Box({.top = 2, .left = -32768, .bottom = 6, .right = 32767}); }},
      {"Line", [] { vantrel::Line({.row = kMax, .col = kMin, .length = kMax}); },
       [] { vantrel::Line({.row = 32767, .col = -32768, .length = 32767}); }},
      {"Line, vertical", [] { vantrel::Line({.row = kMin, .col = kMax, .length = kMax, .vertical = true}); },
       [] { vantrel::Line({.row = -32768, .col = 32767, .length = 32767, .vertical = true}); }},
      {"Clear", [] { vantrel::Clear(kMax); }, [] { vantrel::Clear(32767); }},
      {"ClearToLineEnd", [] { vantrel::ClearToLineEnd(kMax, kMin, kMax); },
       [] { vantrel::ClearToLineEnd(32767, -32768, 32767); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string sent[2];
    for (int i = 0; i < 2; ++i) {
      TheDoor().console = {};  // a fresh screen model
      // Both runs must start from the same cursor and screen, or their bytes could differ for
      // reasons other than the numbers passed.
      Session.CursorRow = Session.CursorCol = 1;
      host.Sent().clear();
      (i == 0 ? c.far : c.edge)();
      sent[i] = host.Sent();
    }
    EXPECT_EQ(sent[0], sent[1]);
    // Equality alone would also hold if both calls sent far too much, so the size has a bound of
    // its own.
    EXPECT_LT(sent[0].size(), 400000u);
  }
}

// --- Files several nodes update ------------------------------------------------

TEST(LockFileNameTest, TheExtensionBecomesLck) {
  // The name is cut at the first dot after the last slash or backslash: A.B.C gives A.LCK, while
  // the dot in the directory DOORS.D is left alone.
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
  // The second name keeps the first file alive. A rewrite puts a new file in place by renaming, so
  // TOP.DAT and held would then be different files, even if the clock were too coarse to show a
  // new write time.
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
  // A shared lock is enough to keep UpdateLines out, since it asks for an exclusive one.
  LockHolder holder((dir / "TOP.LCK").string(), F_RDLCK);
  ASSERT_TRUE(holder.Holds());
  bool changed = false;
  EXPECT_FALSE(vantrel::UpdateLines(
      "TOP.DAT", [&](std::vector<std::string>&) { changed = true; },
      {.seconds = 3}));
  // Without the lock the function is not called at all, so its side effects cannot happen for an
  // update that is never written.
  EXPECT_FALSE(changed);
  EXPECT_EQ(ReadFile("TOP.DAT"), "10,Ann\r\n");
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_NE(host.failures[0].find(
                "TOP.LCK: locked by another process for 3 s; TOP.DAT was not updated"),
            std::string::npos)
      << host.failures[0];
  try {
    vantrel::FileLock lock("TOP.LCK", {.seconds = 1});
    // Reached only if the constructor returns; a lock not had must throw from there.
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
  // Each node appends its own pairs, from "0,0" to "7,4", so every line is different and a lost or
  // doubled update can be seen in the file.
  constexpr int kNodes = 8, kEach = 5;
  std::vector<pid_t> nodes;
  for (int n = 0; n < kNodes; ++n) {
    // The child does its five updates and leaves through _exit. It must not return into the test
    // framework, where it would run the fixture's clean-up in the directory the other nodes still
    // use.
    pid_t pid = ::fork();
    if (pid == 0) {
      SetHost(nullptr);  // real time: the others really hold the lock
      bool all = true;
      // The call stands before && all, so a failed update is remembered but does not keep the
      // later ones from being tried.
      for (int i = 0; i < kEach; ++i)
        all = vantrel::UpdateLines("TOP.DAT", [&](std::vector<std::string>& lines) {
                lines.push_back(std::to_string(n) + "," + std::to_string(i));
              }) && all;
      ::_exit(all ? 0 : 1);
    }
    nodes.push_back(pid);
  }
  // The file is read only after all the nodes have ended, when nothing changes it any more.
  for (pid_t pid : nodes) {
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> lines = vantrel::ReadLines("TOP.DAT");
  EXPECT_EQ(lines.size(), static_cast<size_t>(kNodes * kEach));
  std::sort(lines.begin(), lines.end());
  // unique finds neighbours that are equal, hence the sort. 40 lines with no two alike means that
  // each of the 40 pairs is there exactly once.
  EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
}

}  // namespace

namespace {

// A program's own command gets the arguments after its option untouched, even one that looks like
// an option itself (--set). What it returns and writes to out and err is what ProgramCommand gives
// back.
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
  // After DOOR.CFG the option is no longer looked up as a command: the result is 2 and its
  // function is not run.
  EXPECT_EQ(vantrel::ProgramCommand(program, {"DOOR.CFG", "--count"}, "", out,
                                    err),
            2);
  EXPECT_TRUE(seen.empty());

  out.clear(), err.clear();
  EXPECT_EQ(vantrel::ProgramCommand(program, {"--help"}, "", out, err), 0);
  // The help text starts after 25 columns. "--count FILE..." with its indent takes 17, so 8 blanks
  // follow. The long command takes 40, so its help moves to the next line, at the same column.
  EXPECT_NE(out.find("\n  --count FILE...        count the files\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("\n  --a-command-with-a-long-name WITH ARGS\n"
                     "                         on two lines\n"),
            std::string::npos) << out;
}

}  // namespace

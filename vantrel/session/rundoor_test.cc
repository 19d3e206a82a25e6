// The error trap: every exception a door's body throws ends in the error
// report, with its reason, and the program's end comes back to RunDoor.
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// RunDoor takes a plain function pointer, and a lambda with captures can't become one. So the
// lambda is kept here and Body calls it; set it before RunDoor.
std::function<void()> body;
void Body() { body(); }

const std::vector<std::string> kDoorSys = RemoteDoorSysLines();

class RunDoorTest : public DoorTest {
 protected:
  RunDoorTest() {
    host.SetDate(1994, 12, 21);
    host.SetTime(10, 14, 58);
    // The configuration's first line names the drop file, and the command tail below names the
    // configuration.
    WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", "The Board", "Ann", "Sysop"}));
    WriteFile("DOOR.SYS", CrLfLines(kDoorSys));
    host.commandTail = "DOOR.CFG";
  }
  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

struct Throw {
  const char* name;
  std::function<void()> raise;
  int16_t number;
  const char* reason;   // on the screen's row 22 and in the failure report
  bool writtenBack;     // the drop file comes back with the time used
  bool errorWritesBack = false;  // the door asked for it on run-time errors
};

TEST_F(RunDoorTest, EveryExceptionIsReportedWithItsReason) {
  const Throw cases[] = {
      {"a run-time error", [] { Fail(53, "QUEST9.DAT: No such file or directory"); },
       53, "QUEST9.DAT: No such file or directory", false},
      {"a run-time error of a door that wants its drop file back",
       [] { Fail(53, "QUEST9.DAT: No such file or directory"); }, 53,
       "QUEST9.DAT: No such file or directory", true, true},
      {"out_of_range", [] { (void)std::string("ab").at(7); }, 9,
       "exception: basic_string", true},
      {"bad_alloc", [] { throw std::bad_alloc(); }, 7, "exception: std::bad_alloc",
       true},
      {"a door author's runtime_error",
       [] { throw std::runtime_error("score table is corrupt"); }, 5,
       "exception: score table is corrupt", true},
      {"not a std::exception", [] { throw 42; }, 5, "exception of unknown type",
       true},
  };
  for (const Throw& c : cases) {
    SCOPED_TRACE(c.name);
    TheDoor().Reset();
    host.failures.clear();
    WriteFile("DOOR.SYS", CrLfLines(kDoorSys));
    std::filesystem::remove(dir / "VANTREL.ERR");
    body = [&c] {
      TheDoor().name = "VOKRINA";
      Session.ErrorWritesBack = c.errorWritesBack;
      DoorStart();
      c.raise();
    };
    EXPECT_EQ(RunDoor(Body), 0);
    // VANTREL.ERR's line is as always: number and location only.
    std::string log = ReadFile("VANTREL.ERR");
    EXPECT_EQ(log.rfind("Vantrel: ERROR #  " + std::to_string(c.number) + "  in Line", 0),
              0u) << log;
    EXPECT_EQ(log.find("exception"), std::string::npos);
    EXPECT_NE(Row(20).find(ErrorMessage(c.number)), std::string::npos) << Row(20);
    EXPECT_NE(Row(22).find(c.reason), std::string::npos) << Row(22);
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(host.failures[0].substr(0, 15), "vokrina|node 1:");
    EXPECT_NE(host.failures[0].find(c.reason), std::string::npos)
        << host.failures[0];
    EXPECT_NE(host.failures[0].find(ErrorMessage(c.number)), std::string::npos);
    std::string drop = ReadFile("DOOR.SYS");
    if (c.writtenBack) {
      EXPECT_NE(drop, CrLfLines(kDoorSys));  // written back by the door
      EXPECT_NE(drop.find("\r\nJOHN SMITH\r\n"), std::string::npos) << drop;
    } else {
      EXPECT_EQ(drop, CrLfLines(kDoorSys));
    }
    EXPECT_EQ(host.linkCloses, host.linkOpens);
  }
}

// A failure while the drop file is being read leaves it as the board wrote
// it: the record is half filled, and writing it would lose the rest.
TEST_F(RunDoorTest, AFailureWhileReadingTheDropFileWritesNothingBack) {
  for (bool runTimeError : {false, true}) {
    SCOPED_TRACE(runTimeError ? "run-time error" : "exception");
    TheDoor().Reset();
    body = [runTimeError] {
      Session.ErrorWritesBack = true;
      Session.DropFilePath = "DOOR.SYS";
      Session.DropFileKind = DropKind::DoorSys;  // DOOR.SYS: its reader has begun
      if (runTimeError) Fail(62, "DOOR.SYS: short file");
      throw std::bad_alloc();
    };
    EXPECT_EQ(RunDoor(Body), 0);
    EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(kDoorSys));
  }
}

// An error inside an operation that other steps call is logged with that
// operation's location, not with the step that called it.
TEST_F(RunDoorTest, AnErrorInsideAnOperationIsLoggedWhereItHappened) {
  body = [] {
    DoorStart();
    At(300);  // the door's own step
    ScopedLocation inside(LocDisplayText);
    Fail(53, "QUEST9.DAT: No such file or directory");
  };
  EXPECT_EQ(RunDoor(Body), 0);
  EXPECT_EQ(
      ReadFile("VANTREL.ERR").rfind("Vantrel: ERROR #  53  in Line 200 ", 0),
      0u)
      << ReadFile("VANTREL.ERR");
}

TEST_F(RunDoorTest, LocalSessionWritesNoDropFile) {
  // Replaces the fixture's command tail. Foreign skips the write-back for a local session, so the
  // drop file must stay as the fixture wrote it.
  host.commandTail = "LOCAL";
  body = [] {
    DoorStart();
    throw std::runtime_error("boom");
  };
  EXPECT_EQ(RunDoor(Body), 0);
  EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(kDoorSys));
  EXPECT_TRUE(ScreenShows("exception: boom"));
}

TEST_F(RunDoorTest, TheEndsOfTheProgramAreNoErrors) {
  // The inner handler rethrows DoorEnd past the reporting ones, and the outer one takes its code.
  // The 3 differs from the default 0, so it proves the code was passed on.
  body = [] { throw DoorEnd{3}; };
  EXPECT_EQ(RunDoor(Body), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "VANTREL.ERR"));
  EXPECT_TRUE(host.failures.empty());
}

}  // namespace

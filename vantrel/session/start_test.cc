#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// A caller on COM1 at 38400 named JOHN SMITH (the lines a board always writes).
std::vector<std::string> RemoteDoorSys(const std::string& port = "COM1:",
                                       const std::string& speed = "38400",
                                       const std::string& name = "JOHN SMITH") {
  return RemoteDoorSysLines({.port = port, .speed = speed, .name = name});
}

class StartTest : public DoorTest {
 protected:
  void Config(const std::string& dropFile, std::vector<std::string> extra = {}) {
    std::vector<std::string> lines = {dropFile, "  The Board  ", " Ann ", " Sysop "};
    lines.insert(lines.end(), extra.begin(), extra.end());
    WriteFile("DOOR.CFG", CrLfLines(lines));
    host.commandTail = "DOOR.CFG";
  }
  // DoorStart's run-time error, or 0 when there was none.
  int StartError() {
    try {
      DoorStart();
    } catch (const RunTimeError& e) {
      return e.number;
    }
    return 0;
  }
  // The text of the local screen at (row, col), as long as expected.
  std::string TextAt(int row, int col, const std::string& expected) {
    return Row(row).substr(col - 1, expected.size());
  }
  bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StartTest, CommandLinePieces) {
  struct Case {
    std::string tail;
    std::string irqEnv;
    bool local;
    int16_t irq;
    int16_t fossil;
  } cases[] = {
      {"LOCAL", "", true, 0, 0},
      {"   local", "", true, 0, 0},
      {"door.cfg /5 /fd local", "", true, 5, 1},
      {"DOOR.CFG /FD /5 LOCAL", "", true, 0, 1},
      {"DOOR.CFG /12 LOCAL", "", true, 12, 0},
      {"DOOR.CFG %irq% / LOCAL", "7", true, 7, 0},
      {"DOOR.CFG %IRQ% * LOCAL", "3", true, 3, 0},
      // A path's own slashes are no switches.
      {"/bbs/fdoors/door.cfg /5 /fd local", "", true, 5, 1},
      {"/bbs/fdoors/door.cfg local", "", true, 0, 0},
      {"DOOR.CFG /X LOCAL", "", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    TheDoor().Reset();
    host.commandTail = c.tail;
    host.env["IRQ"] = c.irqEnv;
    EXPECT_FALSE(Ends(DoorStart));
    EXPECT_EQ(Session.LocalMode, c.local ? 1 : 0);
    EXPECT_EQ(TheDoor().comIrq, c.irq);
    EXPECT_EQ(TheDoor().useFossil, c.fossil);
  }
  EXPECT_EQ(host.linkOpens, 0);
  EXPECT_EQ(Session.Command.tail, "DOOR.CFG /X LOCAL");
}

// LOCAL is a whole argument only: a board's path that holds the word is
// still a caller's session, with the caller on the link.
TEST_F(StartTest, PathContainingLocalIsNoLocalSession) {
  for (const char* path : {"usr/local/door/DOOR.CFG", "bbs/Local/DOOR.CFG",
                           "LOCALDOOR/DOOR.CFG", "doors/my local door/DOOR.CFG"}) {
    SCOPED_TRACE(path);
    TheDoor().Reset();
    host.linkOpens = 0;
    WriteFile(path, CrLfLines({"DOOR.SYS", "The Board", "Ann", "Sysop"}));
    WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
    host.arguments = {(dir / path).string(), "/FD"};
    ASSERT_FALSE(Ends(DoorStart));
    EXPECT_FALSE(Session.LocalMode);
    EXPECT_FALSE(Session.Command.local);
    EXPECT_TRUE(TheDoor().useFossil);
    EXPECT_EQ(Session.UserName, "JOHN SMITH");
    EXPECT_EQ(host.linkOpens, 1);
  }
}

// A door directory nobody can write in (root neither): found at start-up,
// before the caller plays, with the path and the system's reason, and
// reported through the error reporter.
TEST_F(StartTest, DoorDirectoryThatCannotBeWritten) {
  std::filesystem::current_path("/proc/self");
  host.commandTail = "LOCAL";
  try {
    DoorStart();
    ADD_FAILURE() << "started in an unwritable directory";
  } catch (const RunTimeError& e) {
    EXPECT_NE(e.number, 0);
    EXPECT_EQ(ErrorLocation, LocStartDoorDirectory);
    EXPECT_NE(e.what.find("/proc/"), std::string::npos) << e.what;
    EXPECT_NE(e.what.find("cannot create a file: "), std::string::npos) << e.what;
  }
  EXPECT_EQ(host.linkOpens, 0);

  // Through the error trap: the sysop's screen and the failure report.
  TheDoor().Reset();
  EXPECT_EQ(RunDoor([] { DoorStart(); }), kStartFailed);
  std::filesystem::current_path(dir);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.atStart, host.failures);  // standard error, whatever stdin is
  EXPECT_NE(host.failures[0].find("in Line 18"), std::string::npos) << host.failures[0];
  EXPECT_NE(host.failures[0].find("/proc/"), std::string::npos) << host.failures[0];
  EXPECT_NE(Row(22).find("cannot create a file"), std::string::npos) << Row(22);
}

TEST_F(StartTest, LocalSessionValues) {
  host.SetDate(1994, 3, 7);
  host.SetTime(9, 41, 30);
  host.commandTail = "local";
  ASSERT_FALSE(Ends(DoorStart));
  const SessionRecord& s = Session;
  EXPECT_EQ(s.UserName, "SysOp");
  EXPECT_EQ(s.FirstName, "SysOp");
  EXPECT_EQ(s.MinutesLeft, 999);
  EXPECT_EQ(s.TimesOn, 1);
  EXPECT_EQ(s.BbsName, "Local");
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_EQ(s.NodeNumber, 1);
  EXPECT_TRUE(s.LocalDisplay);
  EXPECT_EQ(s.CallTimeText, "09:41");
  EXPECT_EQ(s.CallTimeMinutes, 581);
  EXPECT_EQ(s.LastCallDate, "030794");
  EXPECT_EQ(s.BaudText, "LOCAL");
  EXPECT_EQ(s.LockedSpeedText, "LOCAL");
  EXPECT_TRUE(s.AnsiMode);
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.DropFileKind, DropKind::None);
  EXPECT_EQ(s.DoorStartMinutes, 581);
  EXPECT_EQ(TheDoor().lastKeyTime, 9 * 3600 + 41 * 60 + 30);
  // The minutes are counted and the status line is up.
  EXPECT_EQ(TimeLeftNow(), 999);
  EXPECT_NE(Row(24).find("(LOCAL) SysOp"), std::string::npos);
  EXPECT_EQ(s.CursorRow, 1);
  EXPECT_EQ(s.CursorCol, 1);
  EXPECT_TRUE(host.Sent().empty());
}

TEST_F(StartTest, ConfigurationLines) {
  // Lower case and padded: the name is trimmed and upper-cased before it picks the reader.
  Config(" door.sys ");
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
  ASSERT_FALSE(Ends(DoorStart));
  EXPECT_EQ(Session.DropFilePath, "DOOR.SYS");
  EXPECT_EQ(Session.BbsName, "The Board");
  EXPECT_EQ(Session.SysopFirstName, "Ann");
  EXPECT_EQ(Session.SysopLastName, "Sysop");
  EXPECT_EQ(Session.SysopFullName, "Ann Sysop");
}

TEST_F(StartTest, TokensInTheDropFilePath) {
  struct Case {
    std::string line;
    std::map<std::string, std::string> env;
    std::string path;
  } cases[] = {
      {"%PCBDIR%DOOR.SYS", {{"PCBDIR", "c:\\pcb\\"}}, "c:\\pcb\\DOOR.SYS"},
      {"%PCBDIR%DOOR.SYS", {}, "DOOR.SYS"},
      {"%pcbdrive%%pcbdir%node%pcbnode%\\%wcnodeid%door.sys",
       {{"PCBDRIVE", "d:"}, {"PCBDIR", "\\bbs\\"}, {"PCBNODE", "3"}, {"WCNODEID", "w"}},
       "d:\\bbs\\NODE3\\wDOOR.SYS"},
      // Only the first occurrence of each token is replaced.
      {"%PCBNODE%\\%PCBNODE%\\DOOR.SYS", {{"PCBNODE", "2"}}, "2\\%PCBNODE%\\DOOR.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TheDoor().Reset();
    host.env = c.env;
    Config(c.line);
    EXPECT_EQ(StartError(), 53);  // none of the drop files exists
    EXPECT_EQ(Session.DropFilePath, c.path);
  }
}

TEST_F(StartTest, ConfigurationFileErrors) {
  // No DOOR.CFG has been written yet, so reading it fails with error 53.
  host.commandTail = "DOOR.CFG";
  EXPECT_EQ(StartError(), 53);
  EXPECT_EQ(ErrorLocation, LocStartConfigFile);

  // Three lines, one short of the minimum. The count is checked before the reader is selected, so
  // the location is still the configuration step.
  WriteFile("DOOR.CFG", CrLfLines({"DOOR.SYS", "Board", "Ann"}));
  EXPECT_EQ(StartError(), 62);
  EXPECT_EQ(ErrorLocation, LocStartConfigFile);
}

TEST_F(StartTest, UnknownDropFileName) {
  Config("C:\\BBS\\FOO.TXT");
  // The inner catch tells the two outcomes apart: the door must end with the message on the
  // screen, not through the error trap.
  EXPECT_TRUE(Ends([] {
    try {
      DoorStart();
    } catch (const RunTimeError&) {
      ADD_FAILURE() << "an unknown name is no run-time error";
    }
  }));
  // The message opens with a line break, which leaves row 1 blank and puts its first line on row
  // 2.
  EXPECT_EQ(Row(1), std::string(80, ' '));
  const std::string lines[] = {
      "Configuration error!  You must specify the path to one of the following:",
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS"};
  for (int i = 0; i < 3; ++i) {
    // This fixes the text at column 1; the trimmed comparison after it shows that nothing else
    // stands on the row.
    EXPECT_EQ(TextAt(2 + i, 1, lines[i]), lines[i]);
    EXPECT_EQ(Trim(Row(2 + i)), lines[i]);
  }
  // The pause is three seconds; 100 ms are allowed for rounding.
  EXPECT_GE(host.sleptMs, 2900);
  EXPECT_EQ(host.linkOpens, 0);
  EXPECT_TRUE(host.Sent().empty());
  // Nothing is written anywhere.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  // The one file is the DOOR.CFG written by Config.
  EXPECT_EQ(files, 1);
}

TEST_F(StartTest, NoConfigurationFileNamed) {
  for (const char* tail : {"", "   "}) {
    SCOPED_TRACE(std::string("tail '") + tail + "'");
    TheDoor().Reset();
    host.commandTail = tail;
    host.sleptMs = 0;
    EXPECT_TRUE(Ends(DoorStart));
    Screen& screen = console::Model();
    // "E" of the block letters starts with a full top bar.
    EXPECT_EQ(screen.Char(8, 20), '#');
    EXPECT_EQ(screen.Attr(8, 20), 207);
    const std::string text = "No Configuration file has been specified!";
    EXPECT_EQ(TextAt(20, 20, text), text);
    EXPECT_GE(host.sleptMs, 2900);
    EXPECT_TRUE(host.Sent().empty());
  }
}

TEST_F(StartTest, MissingDropFileIsError53AtItsReader) {
  Config("DOOR.SYS");
  EXPECT_EQ(StartError(), 53);
  // The reader records its own location, so this also shows that the DOOR.SYS reader was the one
  // chosen.
  EXPECT_EQ(ErrorLocation, LocDoorSys);
  EXPECT_EQ(TextAt(19, 20, "Error reading System File!!"), "Error reading System File!!");
}

TEST_F(StartTest, ReaderChosenByName) {
  // Every reader sets its kind before it looks for its file.
  struct Case {
    std::string path;
    int16_t kind;
  } cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", 1},    {"C:\\PCB\\USERS.SYS", 2},
      {"C:\\WILD\\DOOR.SYS", 3},      {"C:\\DORINFO\\DOOR.SYS", 3},
      {"C:\\RA\\CALLINFO.BBS", 4},    {"C:\\RBBS\\DORINFO1.DEF", 6},
      {"C:\\SF\\SFDOORS.DAT", 7},     {"C:\\WC\\USERINFO.DAT", 3},  // its DOOR.SYS first
      {"C:\\GT\\GTUSER.BBS", 9},      {"C:\\TRI\\TRIBBS.SYS", 10},
      {"C:\\MYS\\DOOR32.SYS", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TheDoor().Reset();
    Config(c.path);
    EXPECT_EQ(StartError(), 53);
    EXPECT_EQ(Session.DropFileKind, static_cast<DropKind>(c.kind));
  }
}

TEST_F(StartTest, UserInfoReadsTheDoorSysBesideIt) {
  Config("NODE1\\USERINFO.DAT");
  std::filesystem::create_directories(dir / "NODE1");
  WriteFile("NODE1/DOOR.SYS", CrLfLines(RemoteDoorSys("COM1:", "38400", "WALLY CAT")));
  // The error is expected and ignored; what counts is that DOOR.SYS had been read by then.
  StartError();  // USERINFO.DAT itself is not there
  EXPECT_EQ(Session.UserName, "WALLY CAT");
  // Reading the neighbouring DOOR.SYS must leave the path naming USERINFO.DAT.
  EXPECT_EQ(Session.DropFilePath, "NODE1\\USERINFO.DAT");
}

// The command line and the configuration file are upper-cased, but their
// names are found as the sysop wrote them, even beside a directory whose
// name differs only in case.
TEST_F(StartTest, NamesAreFoundAsTheSysopWroteThem) {
  // These two directories are decoys: upper-cased, they match the real Board and Board/Node1. A
  // lookup by the upper-cased name alone could land in them and find no file.
  std::filesystem::create_directories(dir / "BOARD");
  std::filesystem::create_directories(dir / "Board/NODE1");
  WriteFile("Board/door.cfg",
            CrLfLines({"Board/Node1/door.sys", "The Board", "Ann", "Sysop"}));
  WriteFile("Board/Node1/door.sys",
            CrLfLines(RemoteDoorSys("COM0:", "38400", "WALLY CAT")));
  host.commandTail = "Board/door.cfg";
  ASSERT_FALSE(Ends(DoorStart));
  EXPECT_EQ(Session.UserName, "WALLY CAT");
  // The record keeps the upper-cased path; the spelling as written is remembered apart from it and
  // serves to find the file.
  EXPECT_EQ(Session.DropFilePath, "BOARD/NODE1/DOOR.SYS");
}

TEST_F(StartTest, GtUserPortAndNodeFromTheConfiguration) {
  struct Case {
    std::vector<std::string> extra;
    int16_t port, node;
  } cases[] = {
      {{}, 1, 1},
      {{"2"}, 2, 1},
      {{"0", "-3"}, 1, 1},
      {{"3", "7"}, 3, 7},
  };
  for (const Case& c : cases) {
    TheDoor().Reset();
    Config("GTUSER.BBS", c.extra);
    EXPECT_NE(StartError(), 0);  // no GTUSER.BBS
    EXPECT_EQ(Session.ComPort, c.port);
    EXPECT_EQ(Session.NodeNumber, c.node);
  }
}

TEST_F(StartTest, FirstNameFromTheUserName) {
  struct Case {
    std::string name, first;
  } cases[] = {{"JOHN SMITH", "JOHN"}, {"CHER", ""}, {"MARY ANN LEE", "MARY"}};
  for (const Case& c : cases) {
    TheDoor().Reset();
    Config("DOOR.SYS");
    WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys("COM0:", "LOCAL", c.name)));
    ASSERT_FALSE(Ends(DoorStart));
    EXPECT_EQ(Session.FirstName, c.first) << c.name;
  }
}

TEST_F(StartTest, LocalLogonInTheDropFileOpensNoLink) {
  for (auto port_speed : std::vector<std::pair<std::string, std::string>>{
           {"COM1:", "LOCAL"}, {"COM0:", "38400"}}) {
    TheDoor().Reset();
    Config("DOOR.SYS");
    WriteFile("DOOR.SYS",
              CrLfLines(RemoteDoorSys(port_speed.first, port_speed.second)));
    ASSERT_FALSE(Ends(DoorStart));
    EXPECT_TRUE(Session.LocalMode);
  }
  EXPECT_EQ(host.linkOpens, 0);
}

TEST_F(StartTest, RemoteCallerGetsTheLinkAndTheCarrierWatch) {
  Config("DOOR.SYS");
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys("COM2:")));
  host.env["VANTREL_COM2"] = "fd:5";
  ASSERT_FALSE(Ends(DoorStart));
  EXPECT_FALSE(Session.LocalMode);
  EXPECT_TRUE(TheDoor().linkOpen);
  EXPECT_EQ(host.linkOpens, 1);
  EXPECT_EQ(host.linkSpec, "fd:5");
  EXPECT_TRUE(host.Sent().empty());  // start-up shows the caller nothing

  // The watch is armed: a dropped carrier ends the door and gives the
  // drop file back.
  host.carrier = false;
  EXPECT_TRUE(Ends([] { ComDataWaiting(); }));
  EXPECT_EQ(host.linkCloses, 1);
  EXPECT_NE(ReadFile("DOOR.SYS").find("\r\nJOHN SMITH\r\n"), std::string::npos);
  EXPECT_NE(Row(10).find("Carrier lost ... Loading The Board"), std::string::npos);
}

TEST_F(StartTest, BoardConnectionThatDoesNotAnswer) {
  Config("DOOR.SYS");
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
  host.commandTail = "DOOR.CFG /FD";
  host.linkInfo.open = false;
  host.linkInfo.error = "stdio: standard input or output is closed";
  EXPECT_TRUE(Ends(DoorStart));
  // Said beyond the screen, which a board-started door has not.
  ASSERT_EQ(host.atStart.size(), 1u);
  EXPECT_EQ(host.atStart[0], "vantrel|/FD: the board's connection cannot be used: "
                             "stdio: standard input or output is closed");
  // Centred on row 10.
  EXPECT_EQ(TextAt(10, 25, "Fossil driver not initialized!"), "Fossil driver not initialized!");
  EXPECT_GE(host.sleptMs, 4900);
  // The exit path still gives the drop file back.
  EXPECT_NE(ReadFile("DOOR.SYS").find("JOHN SMITH"), std::string::npos);
}

TEST_F(StartTest, DirectLinkThatCannotBeOpened) {
  Config("DOOR.SYS");
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
  host.linkInfo.open = false;
  host.linkInfo.error = "no such device";
  EXPECT_EQ(StartError(), 68);
  EXPECT_EQ(ErrorLocation, LocOpenLink);
  EXPECT_FALSE(TheDoor().linkOpen);
}

TEST_F(StartTest, DosTooOld) {
  host.dosMajor = 2;
  Config("DOOR.SYS");
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
  std::string before = ReadFile("DOOR.SYS");
  std::string shown;
  host.After(1, [&] { shown = Row(2); });
  EXPECT_TRUE(Ends(DoorStart));
  EXPECT_EQ(Trim(shown), "This program requires the use of DOS 3.x and above!!");
  // No drop file read yet, so the exit path has nothing to give back.
  EXPECT_EQ(TextAt(20, 20, "Error writing System File!!"), "Error writing System File!!");
  EXPECT_EQ(ReadFile("DOOR.SYS"), before);

  TheDoor().Reset();
  host.commandTail = "LOCAL";
  EXPECT_TRUE(Ends(DoorStart));
  EXPECT_TRUE(ScreenShows("This program requires the use of DOS 3.x and above!!"));
  EXPECT_TRUE(ScreenShows("Returning you to DOS"));
  EXPECT_FALSE(ScreenShows("Error writing"));
}

}  // namespace

namespace {

// One configuration file for every node: %NODE% is --node's number, and
// --dropfile replaces line 1 as the board gives it.
TEST_F(StartTest, NodeAndDropFileFromTheCommandLine) {
  struct Case {
    std::string line1;
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {"node%NODE%/DOOR.SYS", {"DOOR.CFG", "--node", "2"}, "NODE2/DOOR.SYS"},
      {"node%node%/%NoDe%door.sys", {"DOOR.CFG", "--node=17"}, "NODE17/17DOOR.SYS"},
      {"n%NODE%/%NODE%/DOOR.SYS", {"DOOR.CFG", "--node", "3"}, "N3/3/DOOR.SYS"},
      {"node%NODE%/DOOR.SYS", {"DOOR.CFG"}, "NODE%NODE%/DOOR.SYS"},
      {"node%NODE%/DOOR.SYS",
       {"DOOR.CFG", "--node", "4", "--dropfile", "/bbs/temp/%PCBNODE%door32.sys"},
       "/BBS/TEMP/%PCBNODE%DOOR32.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    TheDoor().Reset();
    host.env = {{"PCBNODE", "9"}};
    Config(c.line1);
    host.arguments = c.args;
    EXPECT_EQ(StartError(), 53);  // none of the drop files exists
    EXPECT_EQ(Session.DropFilePath, c.path);
  }
}

TEST_F(StartTest, NodeThatIsNoNumber) {
  for (std::string node : {"", "x", "-1", "1 2", "123456"}) {
    SCOPED_TRACE(node);
    TheDoor().Reset();
    Config("node%NODE%/DOOR.SYS");
    host.arguments = {"DOOR.CFG", "--node", node};
    EXPECT_EQ(StartError(), 5);
  }
}

// Two nodes at once from the one file: each reads its own drop file.
TEST_F(StartTest, OneConfigurationServesTwoNodes) {
  Config("node%NODE%/DOOR.SYS");
  std::filesystem::create_directories("node1");
  std::filesystem::create_directories("node2");
  WriteFile("node1/DOOR.SYS", CrLfLines(RemoteDoorSys("COM1:", "38400", "ANN ONE")));
  WriteFile("node2/DOOR.SYS", CrLfLines(RemoteDoorSys("COM1:", "38400", "BOB TWO")));
  host.env["VANTREL_COM1"] = "fd:5";
  for (auto [node, name] : {std::pair{"1", "ANN ONE"}, std::pair{"2", "BOB TWO"}}) {
    TheDoor().Reset();
    host.arguments = {"DOOR.CFG", "--node", node};
    ASSERT_FALSE(Ends(DoorStart));
    EXPECT_EQ(Session.UserName, name);
    TheDoor().Reset();
  }
}

// --connect makes the link a connection to a board that listens, over
// whatever the drop file named; only this machine may be named there.
TEST_F(StartTest, ConnectToTheBoard) {
  struct Case {
    std::string target;
    int16_t error;
  } cases[] = {
      {"127.0.0.1:4000", 0},
      {"localhost:4000", 0},
      {"LocalHost:4000", 0},
      {"[::1]:4000", 0},
      {"127.1.2.3:4000", 0},
      {"10.0.0.1:4000", 68},
      {"example.org:23", 68},
      {"127.0.0.1.example.org:23", 68},
      {"127.evil:23", 68},
      {"[::ffff:10.0.0.1]:23", 68},
      {":4000", 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TheDoor().Reset();
    Config("DOOR32.SYS");
    WriteFile("DOOR32.SYS", CrLfLines({"2", "7", "38400", "ENiGMA", "1", "JOHN SMITH",
                                       "JOHN", "100", "60", "1", "1"}));
    host.arguments = {"DOOR.CFG", "--connect", c.target};
    host.linkSpec.clear();
    EXPECT_EQ(StartError(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(host.linkSpec, "tcp:" + c.target);
      EXPECT_EQ(Session.LinkTelnet, TelnetMode::Auto);
    } else {
      EXPECT_TRUE(host.linkSpec.empty()) << "nothing was opened";
    }
  }
}

}  // namespace

namespace {

// DOOR32.SYS as Synchronet writes it for a standard I/O door: comm type 0,
// handle -1.
const std::vector<std::string> kSynchronetStdio = {
    "0", "-1", "38400", "Synchronet BBS for Linux  Version 3.22a", "1",
    "Jane Doe", "Jane", "50", "60", "1", "1"};

class StartReportTest : public StartTest {
 protected:
  // The one start-up report: the line for standard error and the log.
  std::string OnlyReport() {
    EXPECT_EQ(host.atStart.size(), 1u);
    return host.atStart.empty() ? "" : host.atStart[0];
  }
};

}  // namespace

// Every failure before the link opens reaches standard error whatever
// standard input is (the fake host's atStart): what failed, the path as the
// sysop gave it, and the system's reason; the door ends with the exit code
// of one that could not start.
TEST_F(StartReportTest, FailuresBeforeTheLinkSayWhy) {
  std::filesystem::create_directories(dir / "Node7/Door.Sys");  // no file
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> config;  // written as "Door.cfg" when given
    std::vector<std::string> said;    // all in the one line
    int code;
  } cases[] = {
      {"no arguments", {}, {}, {"vantrel|No Configuration file has been specified!"},
       kNoArguments},
      {"configuration file missing", {"Missing/Door.cfg"}, {},
       {"ERROR # 76 in Line 5", "Missing/Door.cfg: cannot read the configuration file: "
                                "No such file or directory"},
       kStartFailed},
      {"configuration file short", {"Door.cfg"}, {"DOOR.SYS", "Board", "Ann"},
       {"ERROR # 62 in Line 5", "Door.cfg: fewer than four lines"}, kStartFailed},
      {"drop file missing", {"Door.cfg", "--dropfile", "Node8/door.sys"},
       {"x", "Board", "Ann", "Sysop"},
       {"ERROR # 53 in Line 30 (File not found): Node8/door.sys: cannot read the "
        "drop file: No such file or directory"},
       kStartFailed},
      {"drop file a directory", {"Door.cfg", "--dropfile", "Node7/Door.Sys"},
       {"x", "Board", "Ann", "Sysop"},
       {"ERROR # 53 in Line 30", "Node7/Door.Sys: cannot read the drop file: is a directory"},
       kStartFailed},
      {"drop file of no known name", {"Door.cfg", "--dropfile", "Node7/D32_type2.SYS"},
       {"x", "Board", "Ann", "Sysop"},
       {"Node7/D32_type2.SYS: no drop-file format has this name (the file's name "
        "chooses its format: PCBOARD.SYS, USERS.SYS, DOOR.SYS, CALLINFO.BBS, "
        "DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS or "
        "DOOR32.SYS)"},
       kStartFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheDoor().Reset();
    host.atStart.clear();
    host.failures.clear();
    host.arguments = c.args;
    host.commandTail.clear();
    if (!c.config.empty()) WriteFile("Door.cfg", CrLfLines(c.config));
    EXPECT_EQ(RunDoor([] { DoorStart(); }), c.code);
    std::string line = OnlyReport();
    for (const std::string& piece : c.said)
      EXPECT_NE(line.find(piece), std::string::npos) << line;
    // No node before the drop file is read.
    EXPECT_EQ(line.find("node 0"), std::string::npos) << line;
    EXPECT_EQ(host.linkOpens, 0);
  }
}

// Without a console nobody sees a start-up screen: the board gets its node
// back at once instead of after the pauses.
TEST_F(StartReportTest, NoPausesWithoutAConsole) {
  host.terminalPresent = false;
  for (const char* line1 : {"DOOR.SYS", "FOO.TXT"}) {
    SCOPED_TRACE(line1);
    TheDoor().Reset();
    host.sleptMs = 0;
    Config(line1);
    RunDoor([] { DoorStart(); });
    EXPECT_EQ(host.sleptMs, 0);
    EXPECT_EQ(host.MonotonicMs(), 0);
  }
}

// "-FD" looks like /FD but is not: said, and the door goes on without it.
TEST_F(StartReportTest, MisspelledFdIsToldAbout) {
  Config("DOOR.SYS");
  WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
  host.arguments = {"DOOR.CFG", "-fd"};
  ASSERT_FALSE(Ends(DoorStart));
  EXPECT_FALSE(TheDoor().useFossil);
  EXPECT_NE(OnlyReport().find("-fd is not /FD"), std::string::npos) << OnlyReport();
}

// A board that runs its doors on standard input and output, started without
// /FD: the link is a serial device while standard input is a terminal. The
// sysop (and the caller on that terminal) read why the screen stays blank.
TEST_F(StartReportTest, SerialLinkWhileStandardInputIsATerminal) {
  struct Case {
    const char* what;
    bool unnamedTerminal;
    std::string fd;
    bool warned;
  } cases[] = {
      {"terminal on standard input, no /FD", true, "", true},
      {"/FD given", true, "/FD", false},
      {"standard input no terminal (or the named console)", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheDoor().Reset();
    host.atStart.clear();
    Config("DOOR.SYS");
    WriteFile("DOOR.SYS", CrLfLines(RemoteDoorSys()));
    host.arguments = {"DOOR.CFG"};
    if (!c.fd.empty()) host.arguments.push_back(c.fd);
    host.linkInfo.serial = c.fd.empty();
    host.unnamedTerminal = c.unnamedTerminal;
    ASSERT_FALSE(Ends(DoorStart));
    EXPECT_TRUE(TheDoor().linkOpen);  // a warning: the visit goes on
    if (c.warned) {
      EXPECT_EQ(OnlyReport(), "vantrel|the caller's link is /dev/ttyS0 (COM1), but "
                              "standard input is a terminal: a board that runs the "
                              "door on standard input and output must give /FD");
    } else {
      EXPECT_TRUE(host.atStart.empty()) << host.atStart[0];
    }
  }
}

// Synchronet's standard I/O doors: DOOR32.SYS says comm type 0, the caller
// is on standard input and output. With /FD that is a remote call there;
// without it, on a terminal nobody named as the console, the door names the
// set-up and ends rather than sit there as a local session.
TEST_F(StartReportTest, LocalDropFileOnATerminalNobodyNamed) {
  struct Case {
    const char* what;
    std::string dropFile;
    std::vector<std::string> lines;
    std::string fd;
    std::string console;
    bool unnamedTerminal;
    std::string said;  // "" for a visit that goes on
  } cases[] = {
      {"comm type 0 with /FD", "DOOR32.SYS", kSynchronetStdio, "/FD", "", true, ""},
      {"comm type 0, no /FD", "DOOR32.SYS", kSynchronetStdio, "", "", true,
       "DOOR32.SYS says the session is local (comm type 0, no /FD, VANTREL_CONSOLE "
       "unset), but standard input is a terminal that is not the sysop's console: "
       "give /FD when the caller is on standard input and output, or name this "
       "terminal in VANTREL_CONSOLE when it is the sysop's"},
      {"comm type 0, console none", "DOOR32.SYS", kSynchronetStdio, "", "none", true,
       "(comm type 0, no /FD, VANTREL_CONSOLE=none)"},
      {"comm type 0 on the named console", "DOOR32.SYS", kSynchronetStdio, "",
       "stdio", false, ""},
      {"DOOR.SYS local logon, no /FD", "DOOR.SYS", RemoteDoorSys("COM0:"), "", "", true,
       "DOOR.SYS says the session is local (a local logon, no /FD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheDoor().Reset();
    host.atStart.clear();
    host.linkOpens = 0;
    Config(c.dropFile);
    WriteFile(c.dropFile, CrLfLines(c.lines));
    host.arguments = {"DOOR.CFG"};
    if (!c.fd.empty()) host.arguments.push_back(c.fd);
    host.env["VANTREL_CONSOLE"] = c.console;
    host.unnamedTerminal = c.unnamedTerminal;
    if (c.said.empty()) {
      ASSERT_FALSE(Ends(DoorStart));
      EXPECT_EQ(Session.LocalMode, c.fd.empty() ? 1 : 0);
      EXPECT_EQ(host.linkOpens, c.fd.empty() ? 0 : 1);
      if (!c.fd.empty()) {
        EXPECT_EQ(host.linkSpec, "stdio");
      }
      EXPECT_TRUE(host.atStart.empty());
    } else {
      EXPECT_EQ(RunDoor([] { DoorStart(); }), kStartFailed);
      EXPECT_NE(OnlyReport().find("ERROR # 68 in Line 16"), std::string::npos);
      EXPECT_NE(OnlyReport().find(c.said), std::string::npos) << OnlyReport();
      EXPECT_EQ(host.linkOpens, 0);
    }
  }
}

// A local session waits for no key for ever: left alone, it ends on its
// inactivity time-out like any other (the fake clock moves as it waits).
TEST_F(StartReportTest, LocalSessionLeftAloneEndsOnItsTimeOut) {
  Config("DOOR32.SYS");
  WriteFile("DOOR32.SYS", CrLfLines(kSynchronetStdio));
  host.arguments = {"DOOR.CFG"};
  EXPECT_EQ(RunDoor([] {
              DoorStart();
              EXPECT_TRUE(Session.LocalMode);
              PressEnter();
              ADD_FAILURE() << "the wait came back";
            }),
            0);
  EXPECT_GE(host.MonotonicMs(), 300 * 1000);
  EXPECT_LT(host.MonotonicMs(), 310 * 1000);
  bool said = false;
  for (int row = 1; row <= 25; ++row)
    said = said || Row(row).find("Keyboard timeout after 5.0 minutes") != std::string::npos;
  EXPECT_TRUE(said);
}

/*
 * Feeds DORINFOx.DEF files to ReadDorInfo, checks the Session it fills, then lets WriteDorInfo
 * rewrite the file and compares it with the board's bytes. Variants come from one remote-caller
 * fixture with lines replaced by number. Some values are not in the lines at all: the node comes
 * from the file name and the call time from the clock, so a test that checks the time sets the
 * clock before it reads.
 */
#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

class DorInfoTest : public DropFileTest {
 protected:
  void Read(const std::string& name, const std::string& bytes) {
    Install(name, bytes);
    ReadDorInfo();
  }
  const std::string remote = Fixture("dorinfo/DORINFO1.DEF");
};

TEST_F(DorInfoTest, RemoteCallerIsReadAndWrittenBackAfterTheVisit) {
  StartAt(10, 0);
  Read("DORINFO1.DEF", remote);

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::DorInfo);
  EXPECT_EQ(s.DropBbsName, "THE BOARD BBS");
  EXPECT_EQ(s.PortText, "COM2");
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_EQ(s.BaudText, "9600");
  // The format has no locked speed of its own; the reader copies BaudText once all the lines are
  // in.
  EXPECT_EQ(s.LockedSpeedText, "9600");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.FirstName, "JOHN");
  EXPECT_EQ(s.LastName, "SMITH");
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.UserCity, "DALLAS, TX");
  EXPECT_EQ(s.GraphicsMode, "1");
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.SecurityLevel, 100);
  EXPECT_EQ(s.MinutesLeft, 45);
  EXPECT_EQ(RecordLine(WriteDorInfo, 13), "-1");  // kept for the writer
  EXPECT_EQ(s.NodeNumber, 1);
  EXPECT_EQ(s.CallTimeText, "10:00");
  EXPECT_EQ(s.CallTimeMinutes, 600);
  // The file holds neither a call count nor a last call date, so the reader fills in these fixed
  // values, and LocalDisplay as true.
  EXPECT_EQ(s.TimesOn, 1);
  EXPECT_EQ(s.LastCallDate, "01-01-80");
  EXPECT_TRUE(s.LocalDisplay);

  Spend(12);
  WriteDorInfo();
  // The minutes left come back with a leading blank; the security level
  // the door did not change as the board wrote it, a changed one as the
  // minutes are.
  EXPECT_EQ(ReadFile("DORINFO1.DEF"), WithLines(remote, {{12, " 33"}}));
  Session.SecurityLevel = 101;
  WriteDorInfo();
  EXPECT_EQ(ReadFile("DORINFO1.DEF"),
            WithLines(remote, {{11, " 101"}, {12, " 33"}}));
}

TEST_F(DorInfoTest, LocalLogonOnNodeThree) {
  std::string board = Fixture("dorinfo/DORINFO3.DEF");
  StartAt(10, 0);
  Read("DORINFO3.DEF", board);
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_TRUE(Session.LocalMode);
  EXPECT_EQ(Session.ComPort, 0);
  EXPECT_EQ(Session.NodeNumber, 3);

  Spend(20);
  WriteDorInfo();
  // Port and speed lines as they were; no 13th line.
  EXPECT_EQ(ReadFile("DORINFO3.DEF"), WithLines(board, {{12, " 100"}}));
}

// The reader looks at the 8th of the path's last 12 characters, so the node/ directory in front
// does not shift it: node/DORINFO3.DEF gives 3. A 0 or a letter there falls back to node 1.
TEST_F(DorInfoTest, NodeIsTheDigitInTheName) {
  struct Case {
    std::string name;
    int16_t node;
  };
  const Case cases[] = {
      {"DORINFO1.DEF", 1}, {"DORINFO3.DEF", 3}, {"DORINFO9.DEF", 9},
      {"DORINFO0.DEF", 1}, {"DORINFOA.DEF", 1}, {"dorinfo4.def", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    Read("node/" + c.name, remote);
    EXPECT_EQ(Session.NodeNumber, c.node);
  }
}

TEST_F(DorInfoTest, PortAndSpeedLines) {
  struct Case {
    std::string port, speed;
    std::string baud;
    int16_t comPort, localMode;
  };
  const Case cases[] = {
      {"COM1", "2400 BAUD,N,8,1", "2400", 1, 0},
      {"COM15", "19200 BAUD,N,8,1", "19200", 15, 0},
      {"COM1", "2400", "", 1, 0},  // no blank: no speed
      {"COM0", "2400", "LOCAL", 0, 1},
      {"COM16", "2400 BAUD,N,8,1", "LOCAL", 0, 1},
      {"LOC", "0 BAUD,N,8,1", "LOCAL", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port + " " + c.speed);
    // BaudText is assigned only when the speed line has a blank or the logon is local. Without the
    // reset, the third case would still show 19200 from the case before it.
    ResetSession();
    Read("DORINFO1.DEF", WithLines(remote, {{4, c.port}, {5, c.speed}}));
    EXPECT_EQ(Session.BaudText, c.baud);
    EXPECT_EQ(Session.ComPort, c.comPort);
    EXPECT_EQ(Session.LocalMode, c.localMode != 0);
    WriteDorInfo();
    std::vector<std::string> lines = Split(ReadFile("DORINFO1.DEF"));
    EXPECT_EQ(lines[3], c.port);  // unchanged: as the board wrote it
    EXPECT_EQ(lines[4], c.speed);
  }
}

TEST_F(DorInfoTest, GraphicsNumbersAndTheOptionalLastLine) {
  struct Case {
    std::map<int, std::string> lines;
    int16_t colorMode;
    std::string extraLine;  // line 13 as kept for the writer
  };
  const Case cases[] = {
      {{{10, "0"}}, 0, "-1"},  {{{10, "  0"}}, 0, "-1"}, {{{10, "2"}}, -1, "-1"},
      {{{10, ""}}, -1, "-1"},  {{{11, "-5"}}, -1, "-1"}, {{{13, ""}}, -1, ""},
      {{{13, "   "}}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.begin()->second);
    ResetSession();
    Read("DORINFO1.DEF", WithLines(remote, c.lines));
    EXPECT_EQ(Session.ColorMode, c.colorMode != 0);
    EXPECT_EQ(RecordLine(WriteDorInfo, 13), c.extraLine);
    // The board's thirteenth line stays, blank or not.
    WriteDorInfo();
    std::map<int, std::string> expected = c.lines;
    expected[12] = " 0";  // the minutes left: none, the door started at 0:00
    EXPECT_EQ(ReadFile("DORINFO1.DEF"), WithLines(remote, expected));
  }
}

// The first and last names are trimmed before they are joined, so just one blank stands between
// them.
TEST_F(DorInfoTest, BlanksAroundLinesAreRemoved) {
  Read("DORINFO1.DEF",
       WithLines(remote,
                 {{1, "  THE BOARD BBS  "}, {7, " JOHN "}, {8, " SMITH  "}}));
  EXPECT_EQ(Session.DropBbsName, "THE BOARD BBS");
  EXPECT_EQ(Session.UserName, "JOHN SMITH");
}

TEST_F(DorInfoTest, RefusedFiles) {
  RunTimeError e = ErrorOf([&] {
    Read("DORINFO1.DEF", WithLines(remote, {{4, "CO"}}));
  });
  EXPECT_EQ(e.number, 5);
  EXPECT_EQ(ErrorLocation, LocDorInfo);

  ResetSession();
  // This test installs no DORINFO2.DEF, so the read must stop with error 53.
  Session.DropFilePath = Upper((dir / "DORINFO2.DEF").string());
  EXPECT_EQ(ErrorOf(ReadDorInfo).number, 53);
  EXPECT_EQ(ErrorLocation, LocDorInfo);
}

}  // namespace

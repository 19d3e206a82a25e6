#include <string>
#include <vector>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/screen/display.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// A full DOOR.SYS as a board writes it.
const std::vector<std::string> kFull = {
    "COM2:", "38400", "8", "1", "115200", "Y", "N", "Y", "N", "JOHN SMITH",
    "SPRINGFIELD, IL", "217-555-0100", "217-555-0199", "SECRET", "110", "42",
    "12/31/93", "3600", "60", "GR", "24", "N", "1,2,3", "7", "12/31/99", "17",
    "Z", "5", "9", "120", "2048", "01/01/70", "C:\\BBS\\MAIN\\", "C:\\BBS\\GEN\\",
    "THE SYSOP", "JOHNNY", "02:00", "Y", "Y", "Y", "7", "0", "12/30/93", "09:45",
    "21:30", "99", "2", "1500", "7200", "A FRIENDLY CALLER", "3", "12"};

// The constructor sets the path once per test, so a test that calls ResetSession between cases
// sets it again before it reads.
class DoorSysTest : public DoorTest {
 protected:
  DoorSysTest() { Session.DropFilePath = "DOOR.SYS"; }
  void Give(const std::vector<std::string>& lines) {
    WriteFile("DOOR.SYS", CrLfLines(lines));
  }
  // The file with line n (1-based) replaced.
  static std::vector<std::string> With(size_t n, const std::string& line,
                                       std::vector<std::string> lines = kFull) {
    // n must lie between 1 and the number of lines; 0 would wrap the index. The vector is a copy,
    // so kFull stays as it is and calls can be nested.
    lines[n - 1] = line;
    return lines;
  }
  // Reads the file and writes it straight back (the minutes left unchanged).
  std::string RoundTrip() {
    ReadDoorSys();
    Session.DoorStartMinutes = MinutesSinceMidnight();
    WriteDoorSys();
    return ReadFile("DOOR.SYS");
  }
};

TEST_F(DoorSysTest, ReadsEveryKindOfLine) {
  Give(With(10, "  JOHN SMITH  "));
  ReadDoorSys();
  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::DoorSys);
  EXPECT_EQ(s.PortText, "COM2:");
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_EQ(s.BaudText, "38400");
  EXPECT_EQ(s.DoorSysSpeedText, "38400");
  EXPECT_EQ(s.DataBits, 8);
  EXPECT_EQ(s.LockedSpeedText, "115200");
  EXPECT_TRUE(s.LocalDisplay);
  EXPECT_FALSE(s.PrinterOn);
  EXPECT_TRUE(s.PageBell);
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_EQ(s.TimesOn, 42);
  EXPECT_EQ(s.LastCallDate, "12-31-93");
  EXPECT_EQ(s.SecondsLeftText, "3600");
  EXPECT_EQ(s.MinutesLeft, 60);
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.ConferenceText, "7");
  EXPECT_EQ(s.DailyDownloadLimitK, 2048);
  EXPECT_EQ(s.MainPath, "C:\\BBS\\MAIN\\");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.CallTimeText, "09:45");
  EXPECT_EQ(s.CallTimeMinutes, 585);
  EXPECT_EQ(s.DownloadK, 7200);
  EXPECT_EQ(s.MessagesLeft, 12);
}

// Every line the door did not change goes back as the board wrote it (the
// date line too, 12/31/93 as it came).
TEST_F(DoorSysTest, WrittenBackAsReadButTheTimeLeft) {
  Give(kFull);
  ReadDoorSys();
  // Ten minutes in the door.
  Session.DoorStartMinutes = 600;
  host.SetTime(10, 10);
  WriteDoorSys();
  std::vector<std::string> expected = With(19, "50");
  EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(expected));
}

TEST_F(DoorSysTest, SysopChangesReachTheBoard) {
  Give(kFull);
  ReadDoorSys();
  Session.SecurityLevel = 111;
  Session.LocalDisplay = false;
  Session.PrinterOn = true;
  Session.DoorStartMinutes = MinutesSinceMidnight();
  Session.MinutesLeft = 0;
  WriteDoorSys();
  // Each inner With hands its result to the one around it, so all four changes end up in one file.
  std::vector<std::string> expected =
      With(6, "N", With(7, "Y", With(15, "111", With(19, "0"))));
  EXPECT_EQ(ReadFile("DOOR.SYS"), CrLfLines(expected));
}

// Ports 1 to 15 count as remote, with or without the colon. 0, 16, a negative number, letters,
// nothing after COM, or a number far too large give port 0 and a local logon, not an error. The
// prefix compared at the end is the port line plus 9 characters: CR LF, 38400, CR LF.
TEST_F(DoorSysTest, PortLine) {
  struct Case {
    std::string line;
    int16_t port;
    bool local;
  } cases[] = {
      {"COM1:", 1, false}, {"COM15:", 15, false}, {"COM2", 2, false},
      {"COM0:", 0, true},  {"COM16:", 0, true},   {"COM-1:", 0, true},
      {"COMX:", 0, true},  {"COM", 0, true},      {"COM99999999:", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetSession();
    Session.DropFilePath = "DOOR.SYS";
    Give(With(1, c.line));
    std::string written = RoundTrip();
    EXPECT_EQ(Session.ComPort, c.port);
    EXPECT_EQ(Session.LocalMode, c.local);
    EXPECT_EQ(Session.BaudText, c.local ? "LOCAL" : "38400");
    // The board's own lines go back untouched.
    EXPECT_EQ(written.substr(0, c.line.size() + 9), c.line + "\r\n38400\r\n");
  }
}

// COM without a number is a local logon, but a line of fewer than three characters stops the read
// with error 5.
TEST_F(DoorSysTest, FirstLineTooShortForAPort) {
  for (const char* line : {"CO", ""}) {
    ResetSession();
    Session.DropFilePath = "DOOR.SYS";
    Give(With(1, line));
    try {
      ReadDoorSys();
      ADD_FAILURE() << "read a port from '" << line << "'";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number, 5);
      EXPECT_EQ(ErrorLocation, LocDoorSys);
    }
  }
}

TEST_F(DoorSysTest, ShortFilesAreWrittenBackShort) {
  struct Case {
    std::vector<std::string> lines;
    size_t written;
  } cases[] = {
      {std::vector<std::string>(kFull.begin(), kFull.begin() + 31), 32},
      {std::vector<std::string>(kFull.begin(), kFull.begin() + 33), 33},
      // Lines 34 to 52 are not the door's to drop: the board's stay.
      {With(34, ""), 52},
      {With(33, ""), 52},
      {std::vector<std::string>(kFull.begin(), kFull.begin() + 3), 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    ResetSession();
    Session.DropFilePath = "DOOR.SYS";
    Give(c.lines);
    std::string written = RoundTrip();
    size_t count = 0;
    for (size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2)
      ++count;
    EXPECT_EQ(count, c.written);
    // The size check keeps size() - 2 from wrapping round when fewer than two bytes came back.
    EXPECT_EQ(written.size() >= 2 ? written.substr(written.size() - 2) : "", "\r\n");
  }
}

// Blanks and letter case do not matter, but the whole word does: GRX is kept as the mode yet gives
// no colour. In the table -1 stands for colour and 0 for none.
TEST_F(DoorSysTest, GraphicsLine) {
  struct Case {
    std::string line, mode;
    int16_t color;
  } cases[] = {
      {"gr", "GR", -1}, {"RIP", "RIP", -1}, {"NG", "NG", 0},
      {"  GR ", "GR", -1}, {"GRX", "GRX", 0}, {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetSession();
    Session.DropFilePath = "DOOR.SYS";
    Give(With(20, c.line));
    ReadDoorSys();
    EXPECT_EQ(Session.GraphicsMode, c.mode);
    EXPECT_EQ(Session.ColorMode, c.color != 0);
  }
}

TEST_F(DoorSysTest, NoLogonTimeMeansNow) {
  host.SetTime(13, 7, 45);
  Give(With(44, ""));
  ReadDoorSys();
  EXPECT_EQ(Session.CallTimeText, "13:07");
  EXPECT_EQ(Session.CallTimeMinutes, 787);
}

TEST_F(DoorSysTest, FileNamedInAnotherCase) {
  WriteFile("door.sys", CrLfLines(kFull));
  ReadDoorSys();
  EXPECT_EQ(Session.UserName, "JOHN SMITH");
  Session.DoorStartMinutes = MinutesSinceMidnight();
  Session.MinutesLeft = 5;
  WriteDoorSys();
  EXPECT_NE(ReadFile("door.sys").find("\r\n5\r\nGR\r\n"), std::string::npos);
  EXPECT_TRUE(ReadFile("DOOR.SYS").empty());  // no second file beside it
}

TEST_F(DoorSysTest, MissingFile) {
  try {
    ReadDoorSys();
    ADD_FAILURE() << "read a missing file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_EQ(ErrorLocation, LocDoorSys);
  }
  // The kind is already set when the missing file stops the read, but no caller data has been
  // filled in.
  EXPECT_EQ(Session.DropFileKind, DropKind::DoorSys);
  EXPECT_TRUE(Session.UserName.empty());
  EXPECT_EQ(Row(19).substr(19, 27), "Error reading System File!!");
}

}  // namespace

/*
 * Checks how one GTUSER.BBS line becomes the session record, with the clock set wherever the
 * minutes left are compared, since they depend on it. Most tests install a line, call the reader
 * directly and look at the global Session; one goes through DoorStart and a configuration file to
 * the door's exit. Cases sharing a test reset Session first, because one record serves them all.
 * Lines cut short are taken with empty words, while a number too large or a missing file must give
 * its error number and location.
 */
#include <string>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/locations.h"

using namespace vantrel::detail;

namespace {

class GtUserTest : public DropFileTest {
 protected:
  // Goes straight to ReadGtUser, so no configuration file supplies port or node.
  void Read(const std::string& line) {
    Install("GTUSER.BBS", line);
    ReadGtUser();
  }
};

TEST_F(GtUserTest, RemoteCaller) {
  StartAt(10, 0);
  Read(Fixture("gtuser/GTUSER.BBS"));

  const SessionRecord& s = Session;
  EXPECT_EQ(s.DropFileKind, DropKind::GtUser);
  EXPECT_EQ(s.SecurityLevel, 27);
  EXPECT_EQ(s.FirstName, "JOHN");
  EXPECT_EQ(s.LastName, "SMITH");
  EXPECT_EQ(s.UserName, "JOHN SMITH");
  EXPECT_EQ(s.LockedSpeedText, "38400");
  EXPECT_EQ(s.BaudText, "14400");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_TRUE(s.ColorMode);
  EXPECT_EQ(s.LastCallDate, "12-19-94");
  EXPECT_EQ(s.CallTimeText, "09:50");
  // 9 * 60 + 50; ten minutes before the 600 of 10:00.
  EXPECT_EQ(s.CallTimeMinutes, 590);
  // The limit of 45 is below the 60 left; logged on 10 minutes ago.
  EXPECT_EQ(s.MinutesLeft, 35);
  EXPECT_TRUE(s.LocalDisplay);
}

TEST_F(GtUserTest, LocalLogonIsReadAndNothingIsWrittenBack) {
  std::string line = Fixture("gtuser/LOCAL.BBS");
  WriteFile("GTUSER.BBS", line);
  // The first line leads to the drop file; the fifth and sixth are the port and node, which
  // GTUSER.BBS lacks.
  WriteFile("DOOR.CFG", CrLfLines({(dir / "GTUSER.BBS").string(), "The Board",
                                   "Ann", "Sysop", "2", "3"}));
  host.commandTail = "DOOR.CFG";
  host.SetTime(10, 0);
  DoorStart();
  EXPECT_EQ(Session.DropFileKind, DropKind::GtUser);
  EXPECT_EQ(Session.BaudText, "LOCAL");
  EXPECT_TRUE(Session.LocalMode);
  EXPECT_EQ(Session.SecurityLevel, 52);
  EXPECT_EQ(Session.UserName, "ANN SYSOP");
  // 10:00 is minute 600 and 07:30 is 450, so 150 minutes are used; the result stays negative
  // rather than stopping at 0.
  EXPECT_EQ(Session.MinutesLeft, 120 - 150);  // logged on at 07:30

  Spend(5);
  EXPECT_TRUE(Ends([] { ExitDoor(Farewell::Thanks); }));
  EXPECT_EQ(ReadFile("GTUSER.BBS"), line);
}

TEST_F(GtUserTest, SecurityLetters) {
  struct Case {
    std::string first;
    int32_t level;
  };
  // Both ends of each range are here, with characters outside them: "#" lies below "0", "~" just
  // above "z", and 0xE9 beyond ASCII.
  const Case cases[] = {{"0", 62}, {"5", 57},   {"9", 53}, {"A", 52},
                        {"Z", 27}, {"a", 26},   {"z", 1},  {"#", 63},
                        {"~", 63}, {"\xe9", 63}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ResetSession();
    Read(c.first + " JOHN SMITH 1 14400 ANSI 12-19-94 60 45 09:50");
    EXPECT_EQ(Session.SecurityLevel, c.level);
  }
}

TEST_F(GtUserTest, WordsOfTheLine) {
  struct Case {
    std::string line;
    std::string first, last, baud, locked, date;
    int16_t colorMode, localMode, minutesLeft;
  };
  // The door starts at 10:00 in every case.
  const Case cases[] = {
      {"Z JOHN ; 1 14400 ANSI 12-19-94 60 45 09:50", "JOHN", " ", "14400", "",
       "12-19-94", -1, 0, 35},
      {"Z JOHN SMITH 1 14400 NONE 12-19-94 30 45 09:50", "JOHN", "SMITH",
       "14400", "", "12-19-94", 0, 0, 20},
      // A doubled blank before the date counts once.
      {"Z JOHN SMITH 1 14400 ANSI  12-19-94 60 45 09:50", "JOHN", "SMITH",
       "14400", "", "12-19-94", -1, 0, 35},
      {"Z JOHN SMITH 1 38400,LOCAL ANSI 12-19-94 60 45 09:50", "JOHN", "SMITH",
       "LOCAL", "38400", "12-19-94", -1, 1, 35},
      {"  Z JOHN SMITH 1 14400 ANSI 12-19-94 60 45 10:00  ", "JOHN", "SMITH",
       "14400", "", "12-19-94", -1, 0, 45},
      // A logon "after" now (yesterday evening): no correction for midnight.
      {"Z JOHN SMITH 1 14400 ANSI 12-19-94 60 45 23:50", "JOHN", "SMITH",
       "14400", "", "12-19-94", -1, 0, 45 + 830},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // ReadGtUser only ever turns ColorMode and LocalMode on, and sets LockedSpeedText only at a
    // comma, so the LOCAL case could otherwise show through in the next one.
    ResetSession();
    StartAt(10, 0);
    Read(c.line + "\r\n");
    EXPECT_EQ(Session.FirstName, c.first);
    EXPECT_EQ(Session.LastName, c.last);
    // For the last name ";" this is "JOHN" and two blanks: the joining one and the one standing
    // for the name.
    EXPECT_EQ(Session.UserName, c.first + " " + c.last);
    EXPECT_EQ(Session.BaudText, c.baud);
    EXPECT_EQ(Session.LockedSpeedText, c.locked);
    EXPECT_EQ(Session.LastCallDate, c.date);
    EXPECT_EQ(Session.ColorMode, c.colorMode != 0);
    EXPECT_EQ(Session.LocalMode, c.localMode != 0);
    // The smaller of time left and limit, less the minutes since logon: 30 and 45 at 09:50 give 30
    // - 10 = 20; a logon at 23:50 gives 45 - (600 - 1430) = 875.
    EXPECT_EQ(Session.MinutesLeft, c.minutesLeft);
  }
}

TEST_F(GtUserTest, ShortLinesGiveEmptyWordsAndTheDoorGoesOn) {
  struct Case {
    std::string line;
    std::string first, last, baud;
  };
  const Case cases[] = {
      {Fixture("gtuser/SHORT.BBS"), "JOHN", "SMITH", "14400"},
      {"Z JOHN SMITH", "JOHN", "SMITH", ""},
      {"Z JOHN", "JOHN", "", ""},
      {"Z", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetSession();
    StartAt(10, 0);
    Read(c.line);
    EXPECT_EQ(Session.FirstName, c.first);
    EXPECT_EQ(Session.LastName, c.last);
    EXPECT_EQ(Session.BaudText, c.baud);
    EXPECT_EQ(Session.LastCallDate, "");
    // Without its logon time the caller logged on now; the missing minutes
    // are 0, so the time limit ends the visit.
    EXPECT_EQ(Session.CallTimeText, "10:00");
    EXPECT_EQ(Session.CallTimeMinutes, 600);
    // Both numbers are empty words, so this is 0 - (600 - 600); a logon taken as midnight would
    // give -600.
    EXPECT_EQ(Session.MinutesLeft, 0);
    EXPECT_EQ(Session.DropFileKind, DropKind::GtUser);
  }
}

TEST_F(GtUserTest, RefusedFiles) {
  // The limit of 45 is the smaller, so the range check on the result would pass; the error comes
  // from parsing 99999 itself.
  EXPECT_EQ(ErrorOf([&] {
              Read("Z JOHN SMITH 1 14400 ANSI 12-19-94 99999 45 09:50");
            }).number,
            6);
  EXPECT_EQ(ErrorLocation, LocGtUser);

  ResetSession();
  Session.DropFilePath = Upper((dir / "NODE2" / "GTUSER.BBS").string());
  // The file is not there to open, which is error 53.
  EXPECT_EQ(ErrorOf(ReadGtUser).number, 53);
  EXPECT_EQ(ErrorLocation, LocGtUser);
}

}  // namespace

// Numbers as the boards write them: each line keeps the width the board
// gives it (16 or 32 bits) though the record holds plain ints, and the
// minutes a writer gives back are worked out from the clock when it writes,
// whatever the status rows last showed, going into the board's 16-bit
// fields as the board's own arithmetic would leave them.
#include <string>
#include <vector>

#include "vantrel/dropfile/droptest.h"
#include "vantrel/dropfile/fields.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

namespace {

class MinutesTest : public DropFileTest {
 protected:
  // The caller of the DOOR.SYS fixture with minutes left, the door started
  // at 10:00.
  void Read(const std::string& minutes) {
    StartAt(10, 0);
    Install("DOOR.SYS", WithLines(Fixture("userinfo/DOOR.SYS"), {{19, minutes}}));
    ReadDoorSys();
  }
  // Line n of what write gives for the record as another format's file.
  std::string WrittenLine(void (*write)(), const std::string& file, int n) {
    Session.DropFilePath = (dir / ("OUT-" + file)).string();
    write();
    std::vector<std::string> lines = Split(ReadFile("OUT-" + file));
    return static_cast<size_t>(n) <= lines.size() ? lines[n - 1] : "(none)";
  }
};

struct Writer {
  const char* file;
  void (*write)();
  int line;  // the minutes left, 1 first
};
const Writer kWriters[] = {
    {"DOOR.SYS", WriteDoorSys, 19},     {"CALLINFO.BBS", WriteCallInfo, 5},
    {"DORINFO1.DEF", WriteDorInfo, 12}, {"SFDOORS.DAT", WriteSfDoors, 7},
    {"TRIBBS.SYS", WriteTriBbs, 7},     {"USERINFO.DAT", WriteUserInfo, 8},
};

TEST_F(MinutesTest, WritersGiveTheMinutesOfTheClockNotOfTheStatusRows) {
  Read("60");
  ShowStatusLine();  // drawn at 10:00 with 60 left
  Spend(7);          // and not since
  EXPECT_EQ(TimeLeftNow(), 53);
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.file);
    EXPECT_EQ(Trim(WrittenLine(w.write, w.file, w.line)), "53");
  }
  EXPECT_EQ(Trim(WrittenLine(WriteCallInfo, "CALLINFO.BBS", 9)),
            std::to_string(MinutesUsedNow()));
}

// 32767 minutes is the most a board's field holds; the sysop giving five
// more takes the written field round to -32764, as it always did, while the
// door itself counts on (the limit does not strike).
TEST_F(MinutesTest, MinutesPastSixteenBitsWrapInTheFieldsOnly) {
  struct Case {
    const char* what;
    int adjust;
    int left;
    std::string written;
  } cases[] = {
      {"at the edge", 0, 32767, "32767"},
      {"five more given", -5, 32772, "-32764"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    Read("32767");
    Session.TimeAdjust = c.adjust;
    EXPECT_EQ(TimeLeftNow(), c.left);
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(w.file);
      EXPECT_EQ(Trim(WrittenLine(w.write, w.file, w.line)), c.written);
    }
    EXPECT_EQ(dropfile::Int16(c.left), std::stoi(c.written));
  }
}

// A 16-bit line takes 32767 and refuses 32768 as an overflow (error 6),
// however wide the record's int; a 32-bit line keeps it whole.
TEST_F(MinutesTest, EachLineKeepsItsBoardsWidth) {
  struct Format {
    const char* file;
    const char* fixture;
    void (*read)();
    void (*write)();
  };
  const Format doorSys = {"DOOR.SYS", "userinfo/DOOR.SYS", ReadDoorSys, WriteDoorSys};
  const Format callInfo = {"CALLINFO.BBS", "callinfo/CALLINFO.BBS", ReadCallInfo,
                           WriteCallInfo};
  const Format sfDoors = {"SFDOORS.DAT", "sfdoors/SFDOORS.DAT", ReadSfDoors, WriteSfDoors};
  const Format triBbs = {"TRIBBS.SYS", "tribbs/TRIBBS.SYS", ReadTriBbs, WriteTriBbs};
  const Format userInfo = {"USERINFO.DAT", "userinfo/USERINFO.DAT", ReadUserInfo,
                           WriteUserInfo};
  struct Case {
    const Format& format;
    int line;
    std::string given;
    int error;  // 0: taken, and written back as given
  } cases[] = {
      {doorSys, 16, "32767", 0},   {doorSys, 16, "32768", 6},
      {doorSys, 4, "-32768", 0},   {doorSys, 4, "-32769", 6},
      {doorSys, 15, "70000", 0},   {doorSys, 52, "70000", 0},
      {callInfo, 22, "32767", 0},  {callInfo, 22, "32768", 6},
      {callInfo, 16, "70000", 0},  {sfDoors, 1, "32768", 6},
      {sfDoors, 8, "70000", 0},    {triBbs, 11, "32768", 6},
      {userInfo, 10, "32767", 0},  {userInfo, 10, "32768", 6},
      {userInfo, 17, "70000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format.file) + " line " + std::to_string(c.line) +
                 ": " + c.given);
    ResetSession();
    Install(c.format.file, WithLines(Fixture(c.format.fixture), {{c.line, c.given}}));
    RunTimeError e = ErrorOf(c.format.read);
    ASSERT_EQ(e.number, c.error) << e.what;
    if (c.error != 0) continue;
    EXPECT_EQ(RecordLine(c.format.write, c.line), c.given);
    c.format.write();
    EXPECT_EQ(Split(ReadFile(c.format.file))[c.line - 1], c.given);
  }
}

}  // namespace

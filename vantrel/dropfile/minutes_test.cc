// The minutes a writer gives back are worked out from the clock when it
// writes, whatever the status rows last showed, and go into the board's
// 16-bit fields as the board's own arithmetic would leave them.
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

}  // namespace

/*
 * Checks that CheckDropFile leaves the screen and clock alone when the file exists, otherwise
 * shows the error, pauses and throws, and that HourMinuteToMinutes copes with malformed times.
 */
#include <string>

#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/errors.h"
#include "vantrel/terminal/screen.h"
#include "vantrel/platform/console.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

using DropFileTest = DoorTest;

TEST_F(DropFileTest, PresentFileChangesNothing) {
  WriteFile("CALLINFO.BBS", "x\r\n");
  console::Write("old screen");
  CheckDropFile("callinfo.bbs", 20);
  EXPECT_EQ(Row(1).substr(0, 10), "old screen");
  EXPECT_EQ(host.sleptMs, 0);
}

TEST_F(DropFileTest, MissingFileIsShownThenError53AtTheReader) {
  console::Write("old screen");
  // A different location beforehand proves that the 73 below was set by the failing check.
  ErrorLocation = 7;
  try {
    CheckDropFile("NODE1\\TRIBBS.SYS", 73);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 53);
  }
  EXPECT_EQ(ErrorLocation, 73);
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(19).substr(19, 27), "Error reading System File!!");
  EXPECT_EQ(console::Model().Attr(19, 20), 0x0C);  // light red on black
  EXPECT_TRUE(host.Sent().empty());
}

// The first call gets a key after 1 ms and ends early; the second gets none and waits the full
// 4000 ms.
TEST_F(DropFileTest, AKeyEndsThePauseEarly) {
  host.After(1, [this] { host.Type("x"); });
  EXPECT_THROW(CheckDropFile("DOOR.SYS", 30), RunTimeError);
  EXPECT_LT(host.MonotonicMs(), 2000);

  int64_t before = host.MonotonicMs();
  EXPECT_THROW(CheckDropFile("DOOR.SYS", 30), RunTimeError);
  EXPECT_GE(host.MonotonicMs() - before, 4000);
}

// The two parts may overlap: 7 serves as both hour and minutes, 7 * 60 + 7 = 427. In 12:3 the last
// two characters are :3, which count as 0, leaving 720.
TEST(HourMinuteToMinutes, FirstTwoAndLastTwoCharacters) {
  struct Case {
    const char* text;
    int16_t minutes;
  } cases[] = {
      {"10:30", 630}, {"00:00", 0}, {"23:59", 1439}, {"9:05", 545},
      {"", 0},        {"7", 427},   {"12:3", 720},   {"ab:cd", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HourMinuteToMinutes(c.text), c.minutes) << c.text;
}

}  // namespace

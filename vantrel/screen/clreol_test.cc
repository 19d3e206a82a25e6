// Clearing to the end of a line on both screens.
#include "vantrel/screen/clreol.h"

#include "vantrel/platform/console.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

const std::string kReset = "\x1b[0m";
const std::string kWhite = "\x1b[1;37;40m";

// The caller is remote with ANSI and colour on. The tracked cursor starts at (7, 3), well away
// from row 10, so a test can tell whether it was moved or restored.
class ClearToEolTest : public DoorTest {
 protected:
  ClearToEolTest() {
    Session.LocalMode = false;
    Session.LocalDisplay = false;
    Session.AnsiMode = true;
    Session.ColorMode = true;
    ConnectCaller();
    Session.CursorRow = 7;
    Session.CursorCol = 3;
    // Row 10 is filled with "x" so that cleared cells stand out from kept ones.
    for (int col = 1; col <= 80; ++col)
      console::Model().SetCell(10, col, 'x', 0x07);
  }
};

TEST_F(ClearToEolTest, OutsideTheTextAreaNothingHappens) {
  Session.LocalDisplay = true;
  // Each place is outside rows 1 to 23 or columns 1 to 80, so ClearToEol returns before it writes
  // anything.
  const int16_t places[][2] = {{24, 5}, {0, 5}, {10, 81}, {10, 0}};
  for (auto& p : places) {
    ClearToEol(p[0], p[1], 1);
    EXPECT_EQ(host.Sent(), "") << p[0] << "," << p[1];
    EXPECT_EQ(Row(10), std::string(80, 'x'));
    EXPECT_EQ(Session.CursorRow, 7);
    EXPECT_EQ(Session.CursorCol, 3);
  }
}

TEST_F(ClearToEolTest, CallerIsMovedThenCleared) {
  ClearToEol(10, 5, 1);
  // This is what DisplayText sends for empty text. It appears twice because the first call already
  // moved the tracked cursor to (10, 5), and the closing call repeats that position.
  const std::string at = "\x1b[10;5f" + kWhite + kReset;
  EXPECT_EQ(host.Sent(), at + "\x1b[1;37;44m\x1b[0K" + at);
  EXPECT_EQ(Session.CursorRow, 10);
  EXPECT_EQ(Session.CursorCol, 5);
  // The model follows the caller's screen even with the local display off.
  EXPECT_EQ(Row(10), "xxxx" + std::string(76, ' '));
}

TEST_F(ClearToEolTest, SequenceGoesEvenToACallerWithoutAnsi) {
  Session.AnsiMode = false;
  ClearToEol(10, 5, 0);
  // Empty text yields no bytes without ANSI, so only the clear itself is left.
  EXPECT_EQ(host.Sent(), "\x1b[1;37;40m\x1b[0K");
}

TEST_F(ClearToEolTest, LocalLineIsClearedAndTheCursorGoesBack) {
  Session.LocalMode = true;
  Session.LocalDisplay = true;
  ClearToEol(10, 5, 1);
  Screen& screen = console::Model();
  EXPECT_EQ(Row(10), "xxxx" + std::string(76, ' '));
  EXPECT_EQ(screen.Attr(10, 4), 0x07);
  EXPECT_EQ(screen.Attr(10, 5), 0x1F);  // white on blue
  EXPECT_EQ(screen.Attr(10, 80), 0x1F);
  // A local session skips the DisplayText call that moves the tracked cursor, so the closing one
  // returns to (7, 3).
  EXPECT_EQ(screen.CursorRow(), 7);  // back at the tracked position
  EXPECT_EQ(screen.CursorCol(), 3);
  EXPECT_EQ(host.Sent(), "");
}

}  // namespace

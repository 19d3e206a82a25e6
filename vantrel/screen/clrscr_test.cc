// Clearing both screens: the folded background, what the caller is sent and
// what the local screen shows.
#include "vantrel/screen/display.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// The tracked cursor starts at (12, 34), so finding it at (1, 1) afterwards proves that
// ClearScreen reset it.
class ClearScreenTest : public DoorTest {
 protected:
  ClearScreenTest() {
    Session.LocalMode = false;
    Session.LocalDisplay = false;
    Session.AnsiMode = true;
    Session.ColorMode = true;
    ConnectCaller();
    Session.CursorRow = 12;
    Session.CursorCol = 34;
  }
};

TEST_F(ClearScreenTest, BackgroundIsFoldedIntoRange) {
  struct Case {
    int16_t bg, folded;
    const char* piece;
  };
  // Values 8 to 31 fold modulo 8, so 20 becomes 4, whose ANSI piece is "41m" because PC and ANSI
  // number colours differently. Both 40 and -5 lie outside 0 to 31 and become black.
  const Case cases[] = {
      {0, 0, "40m"},  {7, 7, "47m"},  {9, 1, "44m"},  {15, 7, "47m"},
      {20, 4, "41m"}, {31, 7, "47m"}, {40, 0, "40m"}, {-5, 0, "40m"},
  };
  for (const Case& c : cases) {
    // What was sent accumulates, so it is emptied before each case.
    host.Sent().clear();
    EXPECT_EQ(ClearScreen(c.bg), c.folded) << c.bg;
    EXPECT_EQ(host.Sent(), std::string("\x1b[1;37;") + c.piece + "\x1b[2J\x1b[H")
        << c.bg;
    EXPECT_EQ(Session.CursorRow, 1);
    EXPECT_EQ(Session.CursorCol, 1);
  }
}

TEST_F(ClearScreenTest, CallerWithoutAnsiGetsAFormFeed) {
  Session.AnsiMode = false;
  ClearScreen(9);
  EXPECT_EQ(host.Sent(), "\f");
}

TEST_F(ClearScreenTest, CallerWithoutColourGetsWhiteOnBlack) {
  Session.ColorMode = false;
  ClearScreen(9);
  // With ColorMode off, ColorSequence ignores its arguments, so the requested 9 never reaches the
  // caller.
  EXPECT_EQ(host.Sent(), "\x1b[1;37;40m\x1b[2J\x1b[H");
}

TEST_F(ClearScreenTest, LocalSessionSendsNothing) {
  Session.LocalMode = true;
  ClearScreen(1);
  EXPECT_EQ(host.Sent(), "");
}

TEST_F(ClearScreenTest, LocalScreenClearsInTheCallersColour) {
  Session.LocalDisplay = true;
  Screen& screen = console::Model();
  screen.SetCell(5, 5, 'x', 0x07);
  ClearScreen(9);
  EXPECT_EQ(screen.Char(5, 5), ' ');
  // The mask 0x70 keeps only the background bits: 9 folds to 1, which reads as 0x10.
  EXPECT_EQ(screen.Attr(5, 5) & 0x70, 0x10);  // blue background
  EXPECT_EQ(screen.Attr(23, 80) & 0x70, 0x10);
  EXPECT_NE(Row(24), std::string(80, ' '));  // the status line is back
  // Drawing the status line comes last in ClearScreen and must leave the cursor at home.
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(ClearScreenTest, LocalScreenWithoutAnsiCallerKeepsItsColours) {
  Session.LocalDisplay = true;
  Session.AnsiMode = false;
  console::SetColor(14, 2);
  console::Model().SetCell(5, 5, 'x', 0x07);
  ClearScreen(1);
  EXPECT_EQ(console::Model().Char(5, 5), ' ');
  // Without ANSI the screen is cleared by console::Clear, which uses the console's current
  // colours: 14 on 2 gives 0x2E, and the requested background 1 has no effect.
  EXPECT_EQ(console::Model().Attr(5, 5), 0x2E);
}

}  // namespace

// Saving the local screen and redrawing it on both screens.
#include "vantrel/screen/scrsave.h"

#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

const std::string kReset = "\x1b[0m";

// Cursor positioning as the caller receives it, row first, both counted from 1.
std::string Pos(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

// Character in the low byte, attribute in the high one. The cast to uint8_t keeps a character
// above 127 from being sign-extended into the attribute.
uint16_t Cell(char ch, uint8_t attr) {
  return static_cast<uint16_t>(static_cast<uint8_t>(ch) | attr << 8);
}

class ScreenSaveTest : public DoorTest {
 protected:
  ScreenSaveTest() : saved(2000, Cell(' ', 0x07)) {
    Session.AnsiMode = true;
    Session.ColorMode = true;
  }
  void RemoteCaller() {
    Session.LocalMode = false;
    Session.LocalDisplay = false;
    ConnectCaller();
  }
  std::vector<uint16_t> saved;
};

// The cell where the colour changes is sent by itself: at column 41 the 40 a's are flushed, one b
// follows, and the other 39 b's go out at the end of the row. Attribute 0x9C is blink, background
// 1, foreground 12.
TEST_F(ScreenSaveTest, RowInTwoColoursIsSentAsThreePieces) {
  RemoteCaller();
  for (int col = 0; col < 40; ++col) saved[col] = Cell('a', 0x0E);
  for (int col = 40; col < 80; ++col) saved[col] = Cell('b', 0x9C);
  RestoreScreen(saved.data());

  const std::string yellow = "\x1b[1;33;40m";
  const std::string blinkingRed = "\x1b[1;31;44m\x1b[5;31;44m";
  const std::string expected =
      "\x1b[1;37;40m\x1b[2J\x1b[H" +                              // the clear
      Pos(1, 1) + yellow + std::string(40, 'a') + kReset +        // first half
      Pos(1, 41) + blinkingRed + "b" + kReset +                   // one alone
      Pos(1, 42) + blinkingRed + std::string(39, 'b') + kReset +  // the rest
      "\r\n";
  // Compares the beginning alone, as the remaining rows follow in the same output.
  EXPECT_EQ(host.Sent().substr(0, expected.size()), expected);
}

TEST_F(ScreenSaveTest, OneColourScreenIsOneRunPerRowAndRowsBelow23Stay) {
  RemoteCaller();
  for (int i = 23 * 80; i < 2000; ++i) saved[i] = Cell('S', 0x70);
  RestoreScreen(saved.data());

  std::string expected = "\x1b[1;37;40m\x1b[2J\x1b[H";
  for (int row = 1; row <= 23; ++row) {
    expected += Pos(row, 1) + "\x1b[0;37;40m" + std::string(80, ' ') + kReset;
    // No line break after row 23, which leaves the cursor at column 80 of that row.
    if (row < 23) expected += "\r\n";
  }
  EXPECT_EQ(host.Sent(), expected);
  EXPECT_EQ(Session.CursorRow, 23);
  EXPECT_EQ(Session.CursorCol, 80);
}

TEST_F(ScreenSaveTest, CallerWithoutAnsiGetsPlainLines) {
  RemoteCaller();
  Session.AnsiMode = false;
  for (int col = 0; col < 3; ++col) saved[col] = Cell("abc"[col], 0x1E);
  RestoreScreen(saved.data());
  std::string expected = "\fabc" + std::string(77, ' ') + "\r\n";
  EXPECT_EQ(host.Sent().substr(0, expected.size()), expected);
}

TEST_F(ScreenSaveTest, SavedLocalScreenComesBackCellForCell) {
  Session.LocalMode = true;
  Session.LocalDisplay = true;
  ClearScreen(Black);
  DisplayText("Chat with ^the sysop^ now",
              {.fg = Yellow, .bg = Blue, .row = 3, .col = 10, .markup = true});
  DisplayText("blinking",
              {.fg = LightRed, .row = 23, .col = 73, .blink = true});
  DisplayText("dark", {.fg = Brown, .row = 12, .col = 1, .blink = true});
  const SavedScreen before = SaveScreen();
  EXPECT_EQ(before[2 * 80 + 9], Cell('C', 0x1E));

  // Something else on the screen meanwhile.
  console::Write("\x1b[2J");
  DisplayText("shell output", {.fg = LightGrey, .row = 3, .col = 1});

  RestoreScreen(before.data());
  const SavedScreen after = SaveScreen();
  for (int i = 0; i < 23 * 80; ++i)
    ASSERT_EQ(after[i], before[i])
        << "row " << i / 80 + 1 << " col " << i % 80 + 1;
}

TEST_F(ScreenSaveTest, ControlCharactersComeBackAsBlanks) {
  Session.LocalMode = true;
  Session.LocalDisplay = true;
  saved[0] = Cell('a', 0x07);
  saved[1] = Cell('\x1b', 0x07);  // would start a sequence
  saved[2] = Cell('\0', 0x07);    // would show nothing and shift the row
  saved[3] = Cell('\r', 0x07);
  saved[4] = Cell('b', 0x07);
  RestoreScreen(saved.data());
  EXPECT_EQ(Row(1).substr(0, 6), "a   b ");
}

}  // namespace

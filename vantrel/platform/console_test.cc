#include "vantrel/platform/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class ConsoleTest : public DoorTest {};

TEST_F(ConsoleTest, ResetGivesABlankScreenWithTheFullRegion) {
  console::Write("\x1b[5;5H\x1b[44mtext");
  console::SetScrollRegion(1, 23);
  console::SetCursorVisible(false);
  TheDoor().Reset();
  Screen& s = console::Model();
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(s.Attr(5, 5), 0x07);
  EXPECT_EQ(s.CurrentAttr(), 0x07);
  EXPECT_EQ(s.RegionTop(), 1);
  EXPECT_EQ(s.RegionBottom(), 25);
  EXPECT_TRUE(s.CursorVisible());
  int row, col;
  console::GetCursor(row, col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
}

// What is written reaches the model before anything reads or changes it,
// so each operation finds the screen as the bytes before it left it.
TEST_F(ConsoleTest, WrittenBytesAreTakenBeforeTheModelIsUsed) {
  // A line feed on row 25 scrolls the whole screen only while the region
  // takes in the status rows: "A" then leaves row 1.
  const std::string scrolls = "A\x1b[25;1H\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void()> then;
    int row, col;   // the cell to look at
    uint16_t cell;  // and what it then holds
  } cases[] = {
      {"cursor", "A", [] { console::SetCursor(5, 5); }, 1, 1, 'A' | 0x07 << 8},
      {"colour", "A", [] { console::SetColor(14, 1); }, 1, 1, 'A' | 0x07 << 8},
      {"cell", "A", [] { console::WriteCharAttr('B', 0x1E); }, 1, 2,
       'B' | 0x1E << 8},
      {"teletype", "A", [] { console::Teletype('C'); }, 1, 2, 'C' | 0x07 << 8},
      {"clear", "A", [] { console::Clear(); }, 1, 1, ' ' | 0x07 << 8},
      {"region", scrolls, [] { console::SetScrollRegion(1, 23); }, 1, 1,
       ' ' | 0x07 << 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TheDoor().Reset();
    console::Write(c.bytes);
    c.then();
    EXPECT_EQ(console::ReadCell(c.row, c.col), c.cell);
  }
  // Saved cells hold what was written just before.
  TheDoor().Reset();
  console::Write("\x1b[3;4HZ");
  uint16_t cells[2000];
  console::SaveCells(cells);
  EXPECT_EQ(cells[2 * 80 + 3] & 0xFF, 'Z');
}

TEST_F(ConsoleTest, CellOperations) {
  console::SetCursor(8, 20);
  console::WriteCharAttr('#', 207);
  int row, col;
  console::GetCursor(row, col);
  EXPECT_EQ(row, 8);  // the cursor stays
  EXPECT_EQ(col, 20);
  EXPECT_EQ(console::ReadCell(8, 20), '#' | 207 << 8);

  console::SetColor(14, 1);
  console::Teletype('A');
  console::Teletype('B');
  console::GetCursor(row, col);
  EXPECT_EQ(col, 22);
  EXPECT_EQ(console::ReadCell(8, 20), 'A' | 0x1E << 8);
  EXPECT_EQ(console::ReadCell(8, 21), 'B' | 0x1E << 8);

  // 31 has the bit for 16 set, so it gives 0x80 for blink, 0x40 for background 4 and 0x0F for the
  // rest: 0xCF.
  console::SetColor(31, 4);  // a foreground of 16 or more blinks
  console::WriteCharAttr(' ', console::Model().CurrentAttr());
  EXPECT_EQ(console::ReadCell(8, 22) >> 8, 0xCF);

  console::SetCursor(0, 99);  // off the screen: held at its edge
  console::GetCursor(row, col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 80);
}

// The x lands in column 10, the backspace returns to it and the blank overwrites it; then carriage
// return and line feed lead to row 6, column 1. The bell must not move the cursor.
TEST_F(ConsoleTest, TeletypeControls) {
  console::SetCursor(5, 10);
  console::Teletype('x');
  console::Teletype(8);
  console::Teletype(' ');
  console::Teletype(13);
  console::Teletype(10);
  console::Teletype(7);
  int row, col;
  console::GetCursor(row, col);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(Row(5).substr(8, 3), "   ");
}

TEST_F(ConsoleTest, SetColorIsTheColourOfWritesAndClears) {
  console::SetColor(7, 0);
  console::Write("\x1b[1mbright");
  EXPECT_EQ(console::ReadCell(1, 1) >> 8, 0x0F);
  console::SetColor(15, 1);
  console::Clear();
  EXPECT_EQ(console::ReadCell(25, 80), ' ' | 0x1F << 8);
  // ANSI red is PC colour 4; the bright bit and the blue background left by SetColor stay, giving
  // 0x1C. The text lands at 1,1 because Clear also homes the cursor.
  console::Write("\x1b[31mred");  // SGR starts from the colour set
  EXPECT_EQ(console::ReadCell(1, 1) >> 8, 0x1C);
}

TEST_F(ConsoleTest, SavedCellsComeBackAsTheyWere) {
  // Yellow is PC colour 6, so bright yellow on blue packs to 0x1E; blinking red on black is 0x84.
  // The second text ends in the last cell of the screen, and that must not scroll the first row
  // away.
  console::Write("\x1b[1;1H\x1b[1;33;44mtop\x1b[25;78H\x1b[0;5;31mend");
  static uint16_t saved[2000];
  console::SaveCells(saved);
  EXPECT_EQ(saved[0], 't' | 0x1E << 8);
  EXPECT_EQ(saved[1999], 'd' | 0x84 << 8);
  console::Write("\x1b[2J");
  console::LoadCells(saved);
  EXPECT_EQ(Row(1).substr(0, 3), "top");
  EXPECT_EQ(Row(25).substr(77), "end");
  EXPECT_EQ(console::ReadCell(25, 80) >> 8, 0x84);
}

TEST_F(ConsoleTest, WritesScrollOnlyTheRegionAboveTheStatusRows) {
  console::SetScrollRegion(1, 25);
  console::Write("\x1b[24;1Hstatus 24\x1b[25;1Hstatus 25");
  console::SetScrollRegion(1, 23);
  console::SetCursor(1, 1);
  for (int i = 1; i <= 30; ++i)
    console::Write("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(Row(22).substr(0, 7), "line 30");
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(Row(24).substr(0, 9), "status 24");
  EXPECT_EQ(Row(25).substr(0, 9), "status 25");
}

TEST_F(ConsoleTest, WithoutATerminalNothingIsShown) {
  host.terminalPresent = false;
  console::Write("hello");
  console::Flush();
  console::Restore();
  EXPECT_EQ(host.terminalOut, "");
  host.Type("a");  // no local keyboard either
  EXPECT_EQ(console::ReadKey(), Key());
}

TEST_F(ConsoleTest, FlushShowsChangesOnceAndOnlyThen) {
  host.terminalPresent = true;
  console::Write("hello");
  console::Flush();
  ASSERT_NE(host.terminalOut.find("\x1b[2J"), std::string::npos);
  ASSERT_NE(host.terminalOut.find("hello"), std::string::npos);
  size_t shown = host.terminalOut.size();
  console::Flush();
  EXPECT_EQ(host.terminalOut.size(), shown);  // no write at all
  console::Write("!");
  console::Flush();
  EXPECT_EQ(host.terminalOut.substr(shown), "!");
}

TEST_F(ConsoleTest, Utf8TerminalsGetUtf8) {
  host.terminalPresent = true;
  // The renderer is told this once, when the first flush makes it, so it must be set before then.
  host.utf8 = true;
  console::Write("\xc9\xcd\xbb");
  console::Flush();
  EXPECT_NE(host.terminalOut.find("\u2554\u2550\u2557"), std::string::npos);
}

TEST_F(ConsoleTest, RestoreShowsTheLastScreenAndHandsTheTerminalBack) {
  host.terminalPresent = true;
  console::Write("before");
  console::Flush();
  console::Write("\x1b[?25l\x1b[1;33mlast words");
  console::Restore();
  const std::string& out = host.terminalOut;
  size_t words = out.find("last words");
  const std::string restore = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
  size_t back = out.rfind(restore);
  ASSERT_NE(words, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  EXPECT_LT(words, back);
  EXPECT_EQ(back + restore.size(), out.size());

  // Back from the shell: the terminal is taken over and drawn afresh.
  host.terminalOut.clear();
  console::Flush();
  EXPECT_EQ(host.terminalOut.substr(0, 11), "\x1b[0m\x1b[2J\x1b[H");
  EXPECT_NE(host.terminalOut.find("before"), std::string::npos);
  EXPECT_NE(host.terminalOut.find("last words"), std::string::npos);
}

TEST_F(ConsoleTest, RestoreOnlyHandsBackATerminalTakenOver) {
  host.terminalPresent = true;
  console::Write("never shown");
  console::Restore();  // nothing drawn yet: the terminal is not ours
  EXPECT_EQ(host.terminalOut, "");

  // The first Restore invalidates the renderer, so the second finds it not started and returns
  // before it writes anything.
  console::Flush();
  console::Restore();
  std::string once = host.terminalOut;
  console::Restore();  // every exit path restores; the second is a no-op
  EXPECT_EQ(host.terminalOut, once);
}

TEST_F(ConsoleTest, KeysFromTheTerminal) {
  host.terminalPresent = true;
  host.Type("a\x1b[A\x1b[21~\r\n");
  EXPECT_EQ(console::ReadKey(), Key('a'));
  EXPECT_EQ(console::ReadKey(), KeyName::kUp);
  EXPECT_EQ(console::ReadKey(), KeyName::kF10);
  EXPECT_EQ(console::ReadKey(), Key('\r'));
  EXPECT_EQ(console::ReadKey(), Key());
}

// A UTF-8 terminal's letters come as the CP437 keys of their characters,
// as a UTF-8 caller's do; a terminal that shows bytes sends its bytes.
TEST_F(ConsoleTest, LettersOfAUtf8TerminalAreCp437Keys) {
  struct Case {
    bool utf8;
    std::string typed;
    std::vector<Key> keys;
  } cases[] = {
      {true, "\xc3\xa9\x1b[A", {Key(0x82), KeyName::kUp}},  // é is 130
      {true, "\xc3", {}},  // the rest of it still to come
      {true, "\xe2\x82\xac!", {Key('!')}},  // the euro sign: none
      {false, "\x82\xc3", {Key(0x82), Key(0xc3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TheDoor().Reset();
    host.terminalPresent = true;
    host.utf8 = c.utf8;
    host.Type(c.typed);
    std::vector<Key> keys;
    for (Key key = console::ReadKey(); key; key = console::ReadKey())
      keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(ConsoleTest, ALoneEscapeArrivesOnceTheClockHasMoved) {
  host.terminalPresent = true;
  host.Type("\x1b");
  EXPECT_EQ(console::ReadKey(), Key());
  EXPECT_TRUE(console::KeyPending());
  host.SleepMs(10);
  EXPECT_EQ(console::ReadKey(), Key());
  host.SleepMs(50);
  EXPECT_EQ(console::ReadKey(), Key(27));
  EXPECT_FALSE(console::KeyPending());
}

TEST_F(ConsoleTest, ASequenceSplitAcrossReads) {
  host.terminalPresent = true;
  host.Type("\x1b[");
  EXPECT_EQ(console::ReadKey(), Key());
  host.SleepMs(5);
  host.Type("1");
  EXPECT_EQ(console::ReadKey(), Key());
  host.Type("9~");
  EXPECT_EQ(console::ReadKey(), KeyName::kF8);
}

TEST_F(ConsoleTest, ALocalBeepReachesTheTerminalAsBel) {
  host.terminalPresent = true;
  console::Flush();
  console::Write("x");
  console::Flush();
  EXPECT_EQ(host.terminalOut.find('\a'), std::string::npos);
  // Both ways to ring must set the same flag. The unary plus turns each lambda into a plain
  // function pointer, so the list has one element type.
  for (auto beep : {+[] { console::Write("\a"); },
                    +[] { console::Teletype(7); }}) {
    host.terminalOut.clear();
    beep();
    console::Flush();
    EXPECT_EQ(host.terminalOut, "\a");  // nothing else changed
    host.terminalOut.clear();
    console::Flush();
    EXPECT_EQ(host.terminalOut, "");  // once
  }
}

TEST_F(ConsoleTest, AResizeRedrawsTheWholeScreenFittedToTheTerminal) {
  host.terminalPresent = true;
  console::SetCursor(25, 1);
  console::Write("status row");
  console::SetCursor(1, 1);
  console::Write("top row");
  console::Flush();
  host.terminalOut.clear();
  console::Flush();
  EXPECT_EQ(host.terminalOut, "");

  // A resize of the same size: its content is lost, everything again.
  host.terminalResizes++;
  console::Flush();
  EXPECT_EQ(host.terminalOut.substr(0, 11), "\x1b[0m\x1b[2J\x1b[H");
  EXPECT_NE(host.terminalOut.find("top row"), std::string::npos);

  // 80 x 24: the status row on the terminal's row 24, the top row cut.
  host.terminalOut.clear();
  host.terminalRows = 24;
  host.terminalResizes++;
  console::Flush();
  EXPECT_NE(host.terminalOut.find("\x1b[24;1Hstatus row"),
            std::string::npos) << testing::PrintToString(host.terminalOut);
  EXPECT_EQ(host.terminalOut.find("top row"), std::string::npos);
  host.terminalOut.clear();
  // Nothing has changed since the last flush, so only the closing bytes come, and they use the
  // terminal's bottom row, 24, rather than the model's 25.
  console::Restore();
  EXPECT_EQ(host.terminalOut, "\x1b[0m\x1b[?25h\x1b[24;1H\r\n");
}

}  // namespace

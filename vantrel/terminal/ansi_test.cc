/*
 * Feeds the interpreter text, controls and escape sequences and checks the cells, colours and
 * cursor left on the screen model. The table tests build a new screen and interpreter for each
 * case, so no colour, position or half-read sequence carries over; several others use the
 * fixture's pair and let one push build on the last. The later tests compare the interpreter with
 * itself: the same bytes given whole and in pieces must end alike, because runs of text and whole
 * sequences take shortcuts that split input cannot always use. Rows and columns count from 1, but
 * the string for a row is indexed from 0.
 */
#include "vantrel/terminal/ansi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "vantrel/terminal/screen.h"

using namespace vantrel::detail;

namespace {

class AnsiTest : public ::testing::Test {
 protected:
  void Push(const std::string& bytes) { ansi.Feed(bytes); }
  // Every cell 'X' in the given attribute, cursor at (10, 40).
  void FillWithX(uint8_t attr = 0x07) {
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col)
        screen.SetCell(row, col, 'X', attr);
    screen.MoveCursor(10, 40);
  }

  Screen screen;
  // Must stay declared after the screen: the constructor keeps a reference to it and reads its
  // current colour at once, and members are built in the order they are declared.
  AnsiInterpreter ansi{screen};
};

struct CursorCase {
  const char* bytes;
  int row, col;
};

// Each starts with the cursor at row 10, column 40.
TEST_F(AnsiTest, CursorPlacementAndMoves) {
  // A count of 0 or none moves by 1, so ESC[0A goes from row 10 to row 9. A move past an edge
  // stops there: 10 - 50 gives row 1. Literals such as "\x1b" "7" are split because a hex escape
  // takes in every hex digit that follows, and 7, 8 and C are hex digits.
  const CursorCase cases[] = {
      {"\x1b[5;10H", 5, 10},
      {"\x1b[H", 1, 1},
      {"\x1b[;7H", 1, 7},
      {"\x1b[8H", 8, 1},
      {"\x1b[0;0H", 1, 1},
      {"\x1b[12;34f", 12, 34},
      {"\x1b[f", 1, 1},
      {"\x1b[99;200H", 25, 80},
      {"\x1b[3A", 7, 40},
      {"\x1b[A", 9, 40},
      {"\x1b[0A", 9, 40},
      {"\x1b[B", 11, 40},
      {"\x1b[4B", 14, 40},
      {"\x1b[C", 10, 41},
      {"\x1b[5C", 10, 45},
      {"\x1b[D", 10, 39},
      {"\x1b[50A", 1, 40},
      {"\x1b[50B", 25, 40},
      {"\x1b[99C", 10, 80},
      {"\x1b[99D", 10, 1},
      {"\x1b[5G", 10, 5},
      {"\x1b[3d", 3, 40},
      {"\r", 10, 1},
      {"\n", 11, 40},
      {"\b", 10, 39},
      {"\t", 10, 41},
      {"\x0c", 1, 1},
      {"\x07", 10, 40},
      {"\x1b[6n", 10, 40},
      {"abc", 10, 43},
      {"\x1b[s\x1b[1;1H\x1b[u", 10, 40},
      {"\x1b"
       "7\x1b[20;20H\x1b"
       "8",
       10, 40},
      {"\x1b[s\x1b[2;2H\x1b"
       "8",
       10, 40},  // both forms share one slot
      // Controls inside a sequence act at once; the sequence goes on.
      {"\x1b[5\rC", 10, 6},
      // CAN and SUB cancel a sequence.
      {"\x1b[5\x18"
       "C",
       10, 41},
      {"\x1b[5\x1a"
       "C",
       10, 41},
      // An ESC inside a sequence starts a new one.
      {"\x1b[5\x1b[2A", 8, 40},
  };
  for (const CursorCase& c : cases) {
    Screen s;
    AnsiInterpreter a(s);
    // Placed on the screen directly. This works because the interpreter holds no cursor of its own
    // apart from the saved position and asks the screen before each relative move.
    s.MoveCursor(10, 40);
    a.Feed(c.bytes);
    EXPECT_EQ(s.CursorRow(), c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(s.CursorCol(), c.col) << testing::PrintToString(c.bytes);
    // The right position is not enough: a sequence left open would swallow the start of whatever
    // text came next.
    EXPECT_EQ(a.CurrentState(), AnsiInterpreter::State::kGround);
  }
}

// One erase and the area it must blank. The area runs in reading order, from the first cell
// through whole rows to the last, with both ends included.
struct EraseCase {
  const char* bytes;
  int fromRow, fromCol, toRow, toCol;  // the blanked cells, in reading order
  int cursorRow, cursorCol;
};

TEST_F(AnsiTest, EraseDisplayAndLineInTheCurrentColour) {
  const EraseCase cases[] = {
      {"\x1b[J", 10, 40, 25, 80, 10, 40}, {"\x1b[0J", 10, 40, 25, 80, 10, 40},
      {"\x1b[1J", 1, 1, 10, 40, 10, 40},  {"\x1b[2J", 1, 1, 25, 80, 1, 1},
      {"\x1b[K", 10, 40, 10, 80, 10, 40}, {"\x1b[0K", 10, 40, 10, 80, 10, 40},
      {"\x1b[1K", 10, 1, 10, 40, 10, 40}, {"\x1b[2K", 10, 1, 10, 80, 10, 40},
  };
  for (const EraseCase& c : cases) {
    Screen s;
    AnsiInterpreter a(s);
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col) s.SetCell(row, col, 'X', 7);
    s.MoveCursor(10, 40);
    // A blue background makes the erase colour visible: 44 is ANSI blue, PC colour 1, so blanked
    // cells get 0x17 while the untouched ones keep the 0x07 they were filled with.
    a.Feed("\x1b[44m");
    a.Feed(c.bytes);
    // Cells are numbered 1 to 2000 so that one range test covers both line and display erases. For
    // ESC[J from (10, 40) the range is 9 * 80 + 40 = 760 up to 24 * 80 + 80 = 2000.
    int from = (c.fromRow - 1) * 80 + c.fromCol,
        to = (c.toRow - 1) * 80 + c.toCol;
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col) {
        int at = (row - 1) * 80 + col;
        bool blanked = at >= from && at <= to;
        // ASSERT stops at the first wrong cell; EXPECT could report the same mistake up to 2000
        // times.
        ASSERT_EQ(s.Char(row, col), blanked ? ' ' : 'X')
            << testing::PrintToString(c.bytes) << " at " << row << "," << col;
        ASSERT_EQ(s.Attr(row, col), blanked ? 0x17 : 0x07)
            << testing::PrintToString(c.bytes) << " at " << row << "," << col;
      }
    EXPECT_EQ(s.CursorRow(), c.cursorRow) << testing::PrintToString(c.bytes);
    EXPECT_EQ(s.CursorCol(), c.cursorCol) << testing::PrintToString(c.bytes);
  }
}

struct SgrCase {
  const char* bytes;
  uint8_t attr;
};

TEST_F(AnsiTest, SelectGraphicRenditionGivesPcAttributes) {
  // Attribute bits are blink 0x80, background in bits 4 to 6, bold 8 and foreground in the low
  // three. For 1;33;44 the foreground is PC 6 plus 8 for bold, and the background is PC 1, giving
  // 0x1E. For 31;42;7 foreground 4 and background 2 change places, giving 0x42.
  const SgrCase cases[] = {
      {"", 0x07},
      {"\x1b[1m", 0x0F},
      {"\x1b[31m", 0x04},
      {"\x1b[1;33;44m", 0x1E},
      {"\x1b[1m\x1b[33m\x1b[44m", 0x1E},
      {"\x1b[5m", 0x87},
      {"\x1b[6m", 0x87},
      {"\x1b[7m", 0x70},
      {"\x1b[31;42;7m", 0x42},  // reverse swaps foreground and background
      {"\x1b[1;31m\x1b[22m", 0x04},
      {"\x1b[5;41m\x1b[25m", 0x47},
      {"\x1b[7m\x1b[27m", 0x07},
      {"\x1b[1;32;45;5m\x1b[0m", 0x07},
      {"\x1b[1;32;45;5m\x1b[m", 0x07},
      {"\x1b[1;32;45m\x1b[;1m", 0x0F},  // an empty parameter is 0
      {"\x1b[36;42m\x1b[39m", 0x27},
      {"\x1b[36;42m\x1b[49m", 0x03},
      {"\x1b[92m", 0x0A},
      {"\x1b[103m", 0x67},
      {"\x1b[31;99;4m", 0x04},  // unknown values are skipped
      {"\x1b[?1m", 0x07},       // private SGR is not ours
  };
  for (const SgrCase& c : cases) {
    Screen s;
    AnsiInterpreter a(s);
    a.Feed(c.bytes);
    // Printing a character shows that the colour reaches a cell as well as the screen's current
    // attribute.
    a.Feed("Q");
    EXPECT_EQ(s.CurrentAttr(), c.attr) << testing::PrintToString(c.bytes);
    EXPECT_EQ(s.Attr(1, 1), c.attr) << testing::PrintToString(c.bytes);
    EXPECT_EQ(s.Char(1, 1), 'Q');
  }
}

TEST_F(AnsiTest, ColoursFollowThePcOrder) {
  // Indexed by ANSI colour number, giving the PC number: red is 1 in ANSI and 4 on the PC, blue is
  // 4 and 1.
  const uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) {
    // The leading 0 resets the colours first, so the value expected here does not depend on the
    // background set in the round before.
    Push("\x1b[0;3" + std::to_string(i) + "m");
    EXPECT_EQ(screen.CurrentAttr(), pc[i]) << "foreground " << i;
    Push("\x1b[0;4" + std::to_string(i) + "m");
    // The 7 is the default foreground left by the reset; red, for example, gives 4 << 4 | 7 =
    // 0x47.
    EXPECT_EQ(screen.CurrentAttr(), pc[i] << 4 | 7) << "background " << i;
  }
}

TEST_F(AnsiTest, ColourSetByTheBiosCallIsTheStartForSgr) {
  // SetAttr also splits the attribute into the interpreter's own colour fields. Without that, the
  // later SGR codes would start from the old colours: here 5 adds 0x80 to give 0x9E, then 22 takes
  // away 8 to give 0x96.
  ansi.SetAttr(0x1E);  // as the BIOS-style colour call does
  Push("A\x1b[5mB\x1b[22mC");
  EXPECT_EQ(screen.Attr(1, 1), 0x1E);
  EXPECT_EQ(screen.Attr(1, 2), 0x9E);
  EXPECT_EQ(screen.Attr(1, 3), 0x96);
}

TEST_F(AnsiTest, TextLandsAtTheCursorInTheCurrentColour) {
  Push("\x1b[3;5H\x1b[1;37;41mHi\x1b[0m!");
  EXPECT_EQ(screen.RowText(3).substr(0, 8), "    Hi! ");
  EXPECT_EQ(screen.Attr(3, 5), 0x4F);
  EXPECT_EQ(screen.Attr(3, 7), 0x07);
  EXPECT_EQ(screen.CursorCol(), 8);
}

TEST_F(AnsiTest, HighBytesAreGlyphsAndStrayControlsAreDropped) {
  // Five of the eight bytes print, 0x7F among them, so the cursor ends in column 6. The 0x1A is
  // dropped too, as no sequence is open for it to cancel.
  Push("\xc9\xcd\xbb\x7f\x01\x02\x1a\x80");
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "\xc9\xcd\xbb\x7f\x80 ");
  EXPECT_EQ(screen.CursorCol(), 6);
}

TEST_F(AnsiTest, AHighByteEndsASequenceAndIsShown) {
  Push("\x1b[3\xdbZ");
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "\xdbZ ");
  // Continues in column 3, after the two glyphs above, and checks the same rule right after a bare
  // ESC.
  Push("\x1b\xb0");
  EXPECT_EQ(screen.Char(1, 3), 0xB0);
}

TEST_F(AnsiTest, UnknownSequencesAreConsumedWithoutTrace) {
  const char* cases[] = {
      "\x1b[?7h",  "\x1b[?7l", "\x1b[=7h",    "\x1b(B",   "\x1b)0",
      "\x1b[1 q",  "\x1bZ",    "\x1b[2$p",    "\x1b[?5H", "\x1b[3:4m",
      "\x1b[1;2z", "\x1b[>c",  "\x1b[?1049h", "\x1b[M",   "\x1b[20S",
  };
  for (const char* bytes : cases) {
    Screen s;
    AnsiInterpreter a(s);
    s.MoveCursor(10, 40);
    a.Feed(bytes);
    // The mark shows both faults at once: a moved cursor would put it in another column, and
    // leftover sequence bytes would print before it. It must stand in column 40 with 39 blanks
    // before it and 40 after.
    a.Feed("!");
    EXPECT_EQ(s.RowText(10), std::string(39, ' ') + "!" + std::string(40, ' '))
        << testing::PrintToString(bytes);
    EXPECT_EQ(s.Attr(10, 40), 0x07) << testing::PrintToString(bytes);
    EXPECT_TRUE(s.CursorVisible());
  }
}

TEST_F(AnsiTest, CursorVisibility) {
  Push("\x1b[?25l");
  EXPECT_FALSE(screen.CursorVisible());
  Push("\x1b[?25h");
  EXPECT_TRUE(screen.CursorVisible());
  // Sent while the cursor is visible, since only then would wrongly obeying it show.
  Push("\x1b[25l");  // without the private marker: some other mode
  EXPECT_TRUE(screen.CursorVisible());
}

TEST_F(AnsiTest, OversizedSequencesAreDiscardedWhole) {
  std::string sixteen = "\x1b[";
  for (int i = 0; i < 15; ++i) sixteen += "0;";
  // Copied before the final "1m" is added, so this one has sixteen zeros before its 1 and the
  // other has fifteen. Bold comes from that last parameter, so 0x0F proves the whole list was read
  // and 0x07 that nothing was applied.
  std::string seventeen = sixteen + "0;";
  sixteen += "1m";
  seventeen += "1m";
  struct {
    std::string bytes;
    uint8_t attr;
    int row, col;
  } cases[] = {
      {"\x1b[99999H", 0x07, 10, 40},
      {"\x1b[10000A", 0x07, 10, 40},
      {"\x1b[9999A", 0x07, 1, 40},  // the largest value still acts
      {"\x1b[123456789012345678901234567890m", 0x07, 10, 40},
      {sixteen, 0x0F, 10, 40},
      {seventeen, 0x07, 10, 40},
  };
  for (auto& c : cases) {
    Screen s;
    AnsiInterpreter a(s);
    s.MoveCursor(10, 40);
    a.Feed(c.bytes);
    EXPECT_EQ(s.CurrentAttr(), c.attr) << testing::PrintToString(c.bytes);
    EXPECT_EQ(s.CursorRow(), c.row) << testing::PrintToString(c.bytes);
    EXPECT_EQ(s.CursorCol(), c.col) << testing::PrintToString(c.bytes);
    a.Feed("ok");  // what follows is text again
    EXPECT_EQ(s.Char(c.row, c.col), 'o') << testing::PrintToString(c.bytes);
  }
}

TEST_F(AnsiTest, NewlinesScrollRowsOneTo23AndLeaveTheStatusRows) {
  screen.SetRegion(1, 23);
  Push("\x1b[24;1H\x1b[30;47mstatus one\x1b[25;1Hstatus two\x1b[0m");
  Push("\x1b[1;1Htop line");
  Push("\x1b[23;1H");
  // Each line feed on row 23 scrolls the region by one. "bottom" moves to row 22 and then 21,
  // "next" from 23 to 22, and the first scroll already pushes out the top line.
  Push("bottom\r\nnext\r\n");
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "        ");  // scrolled away
  EXPECT_EQ(screen.RowText(21).substr(0, 6), "bottom");
  EXPECT_EQ(screen.RowText(22).substr(0, 4), "next");
  EXPECT_EQ(screen.RowText(23), std::string(80, ' '));
  EXPECT_EQ(screen.RowText(24).substr(0, 10), "status one");
  EXPECT_EQ(screen.RowText(25).substr(0, 10), "status two");
  EXPECT_EQ(screen.Attr(24, 1), 0x70);
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(AnsiTest, LongTextWrapsAndScrollsWithinTheRegion) {
  screen.SetRegion(1, 23);
  Push("\x1b[24;1HSTATUS");
  // Six digits fill columns 75 to 80. The seventh wraps on the region's last row, which scrolls
  // the first six up to row 22 and leaves "6789" on row 23.
  Push("\x1b[23;75H0123456789");
  EXPECT_EQ(screen.RowText(22).substr(74), "012345");
  EXPECT_EQ(screen.RowText(23).substr(0, 5), "6789 ");
  EXPECT_EQ(screen.RowText(24).substr(0, 6), "STATUS");
}

TEST_F(AnsiTest, ClearScreenHomesAndFormFeedDoesTheSame) {
  for (const char* bytes : {"\x1b[2J", "\x0c"}) {
    Screen s;
    AnsiInterpreter a(s);
    a.Feed("\x1b[5;5Hjunk\x1b[41m");
    a.Feed(bytes);
    EXPECT_EQ(s.RowText(5), std::string(80, ' '));
    // Nothing was written to the last cell, so its 0x47 shows that the clear fills the whole
    // screen in the current colour, red background included.
    EXPECT_EQ(s.Attr(25, 80), 0x47) << testing::PrintToString(bytes);
    EXPECT_EQ(s.CursorRow(), 1);
    EXPECT_EQ(s.CursorCol(), 1);
  }
}

TEST_F(AnsiTest, SplitAnywhereGivesTheSameScreen) {
  const std::string art =
      "\x1b[2J\x1b[1;33;44m\xc9\xcd\xcd\xbb\x1b[0m\r\n"
      "\x1b[5;70HA line that runs past the edge\x1b[s\x1b[10;1H\x1b[K"
      "\x1b[u\x1b[2A\x1b[1;5;31mblink\x1b[?25l\x1b[3D\x1b[1K\x1b[7mrev"
      "\x1b[99999m\x1b[0;36m\ttab\x08\x08X\x1b"
      "7\x1b[20;20f\x1b"
      "8Y";
  Screen whole;
  AnsiInterpreter wholeAnsi(whole);
  wholeAnsi.Feed(art);
  // Pieces of one or two bytes are too short for the whole-sequence shortcut, which needs at least
  // three, so they go through the tokenizer. Larger pieces mix the two paths and cut sequences at
  // varying places.
  for (size_t chunk : {1, 2, 3, 5, 7}) {
    Screen split;
    AnsiInterpreter splitAnsi(split);
    for (size_t at = 0; at < art.size(); at += chunk)
      splitAnsi.Feed(art.substr(at, chunk));
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col)
        ASSERT_EQ(split.Cell(row, col), whole.Cell(row, col))
            << "chunk " << chunk << " at " << row << "," << col;
    EXPECT_EQ(split.CursorRow(), whole.CursorRow()) << "chunk " << chunk;
    EXPECT_EQ(split.CursorCol(), whole.CursorCol()) << "chunk " << chunk;
    EXPECT_EQ(split.CursorVisible(), whole.CursorVisible());
    EXPECT_EQ(split.CurrentAttr(), whole.CurrentAttr());
  }
}

}  // namespace

namespace {

bool SameModel(const Screen& a, const Screen& b) {
  for (int row = 1; row <= kScreenRows; ++row) {
    // Generations are compared too, so a shortcut that draws the right cells but counts its
    // changes differently still fails.
    if (a.RowGeneration(row) != b.RowGeneration(row)) return false;
    for (int col = 1; col <= kScreenCols; ++col)
      if (a.Cell(row, col) != b.Cell(row, col)) return false;
  }
  // A pending wrap can differ while the cursor position is the same, and the difference would show
  // only when the next character prints.
  return a.CursorRow() == b.CursorRow() && a.CursorCol() == b.CursorCol() &&
         a.WrapPending() == b.WrapPending() &&
         a.CursorVisible() == b.CursorVisible() &&
         a.CurrentAttr() == b.CurrentAttr() &&
         a.Generation() == b.Generation();
}

// The bytes fed whole (runs of text take the fast path) and one at a time.
bool WholeMatchesBytes(const std::string& bytes) {
  Screen whole, single;
  AnsiInterpreter a(whole), b(single);
  a.Feed(bytes);
  for (char c : bytes) b.Feed(&c, 1);
  // The parser states must match as well: input cut off inside a sequence may leave equal screens
  // and yet treat the next bytes differently.
  return SameModel(whole, single) && a.CurrentState() == b.CurrentState();
}

}  // namespace

// Runs of text between sequences, controls and glyphs: whole or byte by
// byte, the model ends the same.
TEST(AnsiRunTest, TextRunsMatchByteAtATime) {
  // The 2100 characters overrun the 25 * 80 = 2000 cells, so a single run has to wrap and scroll.
  // The eleven-digit parameter is only 12 in value, which checks that the limit applies to the
  // value and not to the number of digits.
  const std::string cases[] = {
      "plain text",
      std::string(2100, 'x'),  // more than a screen: scrolls
      "\x1b[1;31mred\x1b[0m grey \x1b[7mreverse\x1b[m",
      "\x1b[25;75Hwraps over the last row and scrolls",
      "\x1b[5;80Hx\by\bz",  // backspace with a wrap pending
      "tab\there\r\nnext\x0cform feed",
      "\xDB\xDB\xB0\xB1\xB2 glyphs \x80\xFF",
      "in \x1b[12;4\xC4 a sequence a glyph ends it",
      "\x1b[999999;1H too large, ignored \x1b[?25l hidden \x1b[?25h",
      "\x1b(B charset \x1b" "7 saved \x1b[10;10H\x1b" "8 restored",
      "abc\x18" "cancel\x1b[\x1a sub \x1b[3\x7f;4H del inside",
      "\x1b[2J\x1b[1;1H\x1b[K\x1b[1K\x1b[2K\x1b[J\x1b[1J erased",
      // Sequences the one-go path must leave to the tables.
      "\x1b[;5H\x1b[5;H\x1b[;;m\x1b[H empty parameters",
      "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m sixteen",
      "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m seventeen",
      "\x1b[9999;9999H\x1b[10000;1H\x1b[00000000012;3H values",
      "\x1b[1 q\x1b[3:4m\x1b[1;?5H\x1b[>c odd ones",
      "\x1b[12\r;5H control inside\x1b[5\x1b[7m new escape inside",
      "\x1b[1;31",  // cut off: the next write finishes it
  };
  for (const std::string& bytes : cases) {
    // The comparison returns a bare true or false, so the trace is what tells which input failed.
    SCOPED_TRACE(bytes);
    EXPECT_TRUE(WholeMatchesBytes(bytes));
  }
}

TEST(AnsiRunTest, RandomStreamsMatchByteAtATime) {
  // Pieces an ANSI picture is made of, strung together at random.
  const std::string pieces[] = {
      "The quick brown fox ", "\x1b[", "1;", "3", "7m", "H", "\x1b[0m",
      "\r\n", "\r", "\n", "\b", "\t", "\x1b", "\xDB\xB1", "\x1b[?25l",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "\x1b[s", "\x1b[u",
      "\x07", "\x1b[24;70H", "\x1b[K", "99", ";", "\x7f", "\x1b[2J",
  };
  // A fixed seed gives the same streams on every run, so the round number in a failure is enough
  // to find its input again.
  uint32_t seed = 777;
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, which this generator relies on.
      seed = seed * 1103515245u + 12345u;
      // The shift drops the lowest bits, which repeat after very short periods in a generator of
      // this kind. Pieces that are only parts of sequences can join up: "\x1b[", "3" and "7m" in a
      // row make a complete colour change.
      bytes += pieces[(seed >> 8) % std::size(pieces)];
    }
    ASSERT_TRUE(WholeMatchesBytes(bytes)) << "round " << round;
  }
}

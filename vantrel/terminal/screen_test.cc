/*
 * Drives the Screen model through its public calls and reads the result back as cells, row text,
 * cursor, region and generation numbers. Most tests set up a blank or lettered screen, make a few
 * moves, and check both what changed and what had to stay put. The second half treats Print as the
 * reference for PrintRun: two copies of one starting screen take the same bytes, one as a run and
 * one byte by byte, and must end up equal. That comparison runs first on chosen edge cases, then
 * on pseudo-random ones.
 */
#include "vantrel/terminal/screen.h"

#include <gtest/gtest.h>

using namespace vantrel::detail;

namespace {

// A screen whose every row is filled with a letter of its own (row 1 'a',
// row 2 'b', ...), so scrolling shows which rows moved.
Screen Lettered() {
  // With 25 rows the letters run from 'a' to 'y', so no two rows look alike and a blanked row
  // differs from each of them.
  Screen s;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      s.SetCell(row, col, static_cast<uint8_t>('a' + row - 1), 0x07);
  return s;
}

// RowText gives the full width with trailing blanks kept, so the expected text is 80 characters
// long.
std::string Filled(char c) { return std::string(kScreenCols, c); }

TEST(ScreenTest, StartsBlankGreyOnBlackWithCursorHome) {
  Screen s;
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(s.RowText(row), Filled(' '));
    EXPECT_EQ(s.Attr(row, 1), 0x07);
  }
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.RegionTop(), 1);
  EXPECT_EQ(s.RegionBottom(), 25);
}

TEST(ScreenTest, CellsOffTheScreenReadZeroAndIgnoreWrites) {
  Screen s;
  // Taken before the stray writes: a write that misses the screen must not count as a change
  // either.
  uint64_t before = s.Generation();
  s.SetCell(0, 1, 'X', 0x1F);
  s.SetCell(26, 1, 'X', 0x1F);
  s.SetCell(1, 81, 'X', 0x1F);
  EXPECT_EQ(s.Generation(), before);
  EXPECT_EQ(s.Cell(0, 1), 0);
  EXPECT_EQ(s.Cell(1, 81), 0);
  EXPECT_EQ(s.RowText(26), "");
}

TEST(ScreenTest, LastColumnWaitsToWrapUntilTheNextCharacter) {
  Screen s;
  // Printing in column 80 leaves the cursor there with the wrap pending. 'Y' then wraps first,
  // lands at row 4 column 1 and leaves the cursor in column 2.
  s.MoveCursor(3, 80);
  s.Print('X');
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 80);
  EXPECT_TRUE(s.WrapPending());
  s.Print('Y');
  EXPECT_EQ(s.Char(3, 80), 'X');
  EXPECT_EQ(s.Char(4, 1), 'Y');
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 2);
}

TEST(ScreenTest, CrLfAfterAFullLineGivesNoBlankLine) {
  Screen s;
  // 80 characters fill row 1 and leave the wrap pending. Had the last one wrapped at once, the
  // cursor would already be on row 2 and the line feed would take it to row 3.
  for (int i = 0; i < kScreenCols; ++i) s.Print('X');
  s.CarriageReturn();
  s.LineFeed();
  EXPECT_EQ(s.CursorRow(), 2);
  EXPECT_EQ(s.CursorCol(), 1);
}

TEST(ScreenTest, LineFeedAtRegionBottomScrollsOnlyTheRegion) {
  Screen s = Lettered();
  s.SetRegion(1, 23);
  // Differs from the 0x07 of the lettered rows, so the colour of the line scrolled in can be told
  // from theirs.
  s.SetCurrentAttr(0x1F);
  s.MoveCursor(23, 5);
  s.LineFeed();
  EXPECT_EQ(s.CursorRow(), 23);
  EXPECT_EQ(s.CursorCol(), 5);
  EXPECT_EQ(s.RowText(1), Filled('b'));
  // Row 22 now holds what row 23 held: 'a' + 22 is 'w'. Rows 24 and 25 lie outside the region and
  // keep 'x' and 'y'.
  EXPECT_EQ(s.RowText(22), Filled('w'));
  EXPECT_EQ(s.RowText(23), Filled(' '));
  EXPECT_EQ(s.Attr(23, 1), 0x1F);  // the new line takes the current colour
  EXPECT_EQ(s.RowText(24), Filled('x'));
  EXPECT_EQ(s.RowText(25), Filled('y'));
}

TEST(ScreenTest, WrapAtTheRegionBottomScrollsTheRegion) {
  Screen s = Lettered();
  s.SetRegion(1, 23);
  s.MoveCursor(23, 80);
  // '1' goes into row 23, column 80, and waits. '2' forces the wrap, which scrolls the region: '1'
  // moves up to row 22 and '2' lands at the start of the emptied row 23.
  s.Print('1');
  s.Print('2');
  EXPECT_EQ(s.RowText(1), Filled('b'));
  EXPECT_EQ(s.Char(22, 80), '1');
  EXPECT_EQ(s.Char(23, 1), '2');
  EXPECT_EQ(s.RowText(24), Filled('x'));
  EXPECT_EQ(s.RowText(25), Filled('y'));
}

TEST(ScreenTest, LineFeedBelowTheRegionMovesWithoutScrolling) {
  Screen s = Lettered();
  s.SetRegion(1, 23);
  s.MoveCursor(24, 1);
  s.LineFeed();
  EXPECT_EQ(s.CursorRow(), 25);
  s.LineFeed();  // the screen's last row: nowhere to go
  EXPECT_EQ(s.CursorRow(), 25);
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(s.Char(row, 1), 'a' + row - 1) << "row " << row;
}

TEST(ScreenTest, FullScreenRegionScrollsEveryRow) {
  Screen s = Lettered();
  // No region is set here, so the starting one, rows 1 to 25, is in force.
  s.MoveCursor(25, 1);
  s.LineFeed();
  EXPECT_EQ(s.RowText(1), Filled('b'));
  EXPECT_EQ(s.RowText(24), Filled('y'));
  EXPECT_EQ(s.RowText(25), Filled(' '));
}

TEST(ScreenTest, BadRegionsAreRefused) {
  // In turn: a top above the screen, a bottom below it, a region of one row, and a top below the
  // bottom.
  const int cases[][2] = {{0, 23}, {1, 26}, {10, 10}, {12, 5}};
  for (auto& c : cases) {
    Screen s;
    // A good region other than the default goes in first. A refused call must leave 1-23 in force,
    // not fall back to 1-25.
    s.SetRegion(1, 23);
    s.SetRegion(c[0], c[1]);
    EXPECT_EQ(s.RegionTop(), 1) << c[0] << "-" << c[1];
    EXPECT_EQ(s.RegionBottom(), 23) << c[0] << "-" << c[1];
  }
}

TEST(ScreenTest, TabStopsEveryEightColumns) {
  // The stops are columns 9, 17 and so on up to 73. A tab on a stop goes to the next one (9 to
  // 17), and from 73 the next would be 81, so the cursor halts at 80.
  const int cases[][2] = {{1, 9},   {8, 9},   {9, 17},
                          {72, 73}, {73, 80}, {80, 80}};
  for (auto& c : cases) {
    Screen s;
    s.MoveCursor(1, c[0]);
    s.Tab();
    EXPECT_EQ(s.CursorCol(), c[1]) << "from " << c[0];
  }
}

TEST(ScreenTest, BackspaceStopsAtColumnOneAndCancelsAPendingWrap) {
  Screen s;
  // In column 1 there is nothing to step back over, and the cursor must not climb to the end of
  // row 3.
  s.MoveCursor(4, 1);
  s.Backspace();
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 1);

  // Backspace, blank, backspace after the last column erases that column.
  s.MoveCursor(4, 80);
  s.Print('X');
  // With a wrap pending, backspace drops the wrap and leaves the cursor in column 80. The blank
  // therefore overwrites the 'X' instead of landing in column 79 or on row 5.
  s.Backspace();
  s.Print(' ');
  s.Backspace();
  EXPECT_EQ(s.Char(4, 80), ' ');
  EXPECT_EQ(s.Char(5, 1), ' ');
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 80);
}

TEST(ScreenTest, ClearUsesTheCurrentColourAndHomes) {
  Screen s = Lettered();
  s.SetCurrentAttr(0x4E);
  s.MoveCursor(12, 12);
  s.Clear();
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(s.RowText(row), Filled(' '));
    // Column 80 is read to show that the colour reaches the end of the row.
    EXPECT_EQ(s.Attr(row, 80), 0x4E);
  }
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
}

TEST(ScreenTest, ChangeTrackingStampsOnlyTheRowsThatChanged) {
  Screen s;
  uint64_t start = s.Generation();
  s.SetCell(5, 5, ' ', 0x07);  // what is there already: no change
  // The cursor is already home and visible, so neither this call nor the next may advance the
  // generation.
  s.MoveCursor(1, 1);
  s.SetCursorVisible(true);
  EXPECT_EQ(s.Generation(), start);

  s.SetCell(5, 5, 'Q', 0x07);
  EXPECT_GT(s.Generation(), start);
  EXPECT_GT(s.RowGeneration(5), start);
  EXPECT_LE(s.RowGeneration(4), start);
  EXPECT_LE(s.RowGeneration(6), start);

  uint64_t afterCell = s.Generation();
  s.MoveCursor(7, 7);
  // A cursor move advances the screen's generation without stamping a row, so a reader has to
  // watch both numbers.
  EXPECT_GT(s.Generation(), afterCell);
  EXPECT_LE(s.RowGeneration(7), afterCell);  // the cursor is not a cell

  uint64_t beforeReset = s.Generation();
  // Reset stamps each row, even those whose cells had not been touched since the start.
  s.Reset();
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_GT(s.RowGeneration(row), beforeReset);
}

}  // namespace

namespace {

// Everything a reader of the model can see, generations included.
::testing::AssertionResult SameScreens(const Screen& a, const Screen& b) {
  // Stops at the first difference, so the message names one place. A row's cells are compared
  // before its generation, as a wrong cell says more than a wrong count.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col)
      if (a.Cell(row, col) != b.Cell(row, col))
        return ::testing::AssertionFailure()
               << "cell " << row << "," << col << ": " << a.Cell(row, col)
               << " against " << b.Cell(row, col);
    if (a.RowGeneration(row) != b.RowGeneration(row))
      return ::testing::AssertionFailure()
             << "row " << row << " generation " << a.RowGeneration(row)
             << " against " << b.RowGeneration(row);
  }
  if (a.CursorRow() != b.CursorRow() || a.CursorCol() != b.CursorCol() ||
      a.WrapPending() != b.WrapPending())
    return ::testing::AssertionFailure()
           << "cursor " << a.CursorRow() << "," << a.CursorCol() << " wrap "
           << a.WrapPending() << " against " << b.CursorRow() << ","
           << b.CursorCol() << " wrap " << b.WrapPending();
  if (a.Generation() != b.Generation())
    return ::testing::AssertionFailure() << "generation " << a.Generation()
                                         << " against " << b.Generation();
  return ::testing::AssertionSuccess();
}

// A run printed whole and the same bytes printed one by one.
::testing::AssertionResult RunMatchesPrint(Screen start,
                                           const std::string& text) {
  // Both copies start with the same generation numbers, so the counts can be compared directly
  // afterwards.
  Screen whole = start, single = start;
  whole.PrintRun(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The cast keeps bytes 128 to 255 positive where char is signed.
  for (char c : text) single.Print(static_cast<uint8_t>(c));
  return SameScreens(whole, single);
}

}  // namespace

// The path for runs of text writes cells a group at a time and counts the
// changes Print would have made: both must leave the same model.
TEST(ScreenTest, PrintRunMatchesPrintingByteByByte) {
  // Each case aims at one boundary. Ten characters from column 71 end exactly in column 80 with
  // the wrap pending; twelve from column 75 put six on each of two rows. 200 characters from row
  // 25, column 70 fill 11 cells, then wrap three times and so scroll three times. Row 3 holds 'c'
  // in 0x07, so the "same" case changes no cell.
  struct Case {
    const char* what;
    int row, col;
    bool wrapPending;
    uint8_t attr;
    bool regionToRow23;
    std::string text;
  } cases[] = {
      {"empty run", 5, 5, false, 0x07, false, ""},
      {"one byte", 5, 5, false, 0x07, false, "x"},
      {"the same as the screen holds", 3, 1, false, 0x07, false, "cccccccc"},
      {"same letters, new colour", 3, 1, false, 0x1E, false, "cccccccc"},
      {"partly the same", 3, 1, false, 0x07, false, "ccXcccccccYccccc"},
      {"to column 80 exactly", 1, 71, false, 0x07, false, "0123456789"},
      {"over column 80", 1, 75, false, 0x4F, false, "0123456789ab"},
      {"wrap pending at the start", 2, 80, true, 0x07, false, "next line"},
      {"several rows", 1, 1, false, 0x07, false, std::string(250, '#')},
      {"scrolls at the bottom", 25, 70, false, 0x07, false,
       std::string(200, '=')},
      {"scrolls the region", 23, 60, false, 0x70, true, std::string(130, '~')},
      {"below the region", 25, 1, false, 0x07, true, std::string(170, '-')},
      {"glyphs 128-255", 10, 33, false, 0x8C,
       false, "\x80\xB0\xDB\xFF\xC4\xCD\xBA\xDF\xDC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s = Lettered();
    if (c.regionToRow23) s.SetRegion(1, 23);
    s.MoveCursor(c.row, c.col);
    if (c.wrapPending) s.Print('!');  // lands in column 80, wrap waits
    // Set after the '!' is printed, so the case's colour belongs to the run alone.
    s.SetCurrentAttr(c.attr);
    EXPECT_TRUE(RunMatchesPrint(s, c.text));
  }
}

// The same over many random starts and runs, with screens that already
// hold some of the run's cells.
TEST(ScreenTest, PrintRunMatchesPrintingOnRandomRuns) {
  // The seed is fixed, so a failing round fails again in the same build.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a short period, so the lowest eight are
    // dropped. The result lies in 0 to below - 1, and below must not be 0.
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    Screen s;
    for (int i = 0; i < 300; ++i)  // sparse noise in two letters and colours
      s.SetCell(static_cast<int>(next(25)) + 1, static_cast<int>(next(80)) + 1,
                next(2) ? 'a' : 'b', next(2) ? 0x07 : 0x1F);
    if (next(3) == 0) s.SetRegion(1, 23);
    s.MoveCursor(static_cast<int>(next(25)) + 1,
                 static_cast<int>(next(80)) + 1);
    // In column 80 this leaves a wrap pending before the run; elsewhere it just moves the cursor
    // on.
    if (next(4) == 0) s.Print('a');
    s.SetCurrentAttr(next(2) ? 0x07 : 0x1F);
    // From 0 to 299 bytes: some runs are empty, others cross several rows.
    std::string text(next(300), ' ');
    // About three bytes in four are 'a' or 'b', the letters of the noise, so runs often meet cells
    // that already match. The rest are spread over 0x20 to 0xFF.
    for (char& ch : text)
      ch = next(4) == 0 ? static_cast<char>(0x20 + next(224))
                        : (next(2) ? 'a' : 'b');
    ASSERT_TRUE(RunMatchesPrint(s, text));
  }
}

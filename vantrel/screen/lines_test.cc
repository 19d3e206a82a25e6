/*
 * Draws lines through DrawLine on the local console and reads the characters, attributes and
 * cursor position back from the console model. The fixture starts each test with a fresh door, and
 * its helpers turn plain numbers and letters into LineOptions, so the case tables can also hold
 * values outside the enums. Cases that must not see earlier output call Fresh again inside their
 * loop. The tests cover crossings, end joins, clamping, the restored cursor and the rejected
 * direction.
 */
#include "vantrel/screen/lines.h"

#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class LineTest : public DoorTest {
 protected:
  LineTest() { Fresh(); }

  // A fresh door for the next case, as this fixture starts it.
  void Fresh() {
    // Reset comes first, so these settings hold whatever state it leaves in Session.
    TheDoor().Reset();
    Session.LocalMode = true;
    Session.LocalDisplay = true;
    Session.AnsiMode = true;
    Session.ColorMode = true;
  }
  void Put(int row, int col, int ch) {
    DisplayText(std::string(1, static_cast<char>(ch)),
                {.fg = LightGrey, .row = row, .col = col});
  }
  // direction: "H" or "V" (any case); anything else is no direction.
  static LineDirection Direction(const std::string& direction) {
    if (direction == "H" || direction == "h") return LineDirection::Horizontal;
    if (direction == "V" || direction == "v") return LineDirection::Vertical;
    // Matches neither direction DrawLine compares with, so the call ends in its error branch.
    return static_cast<LineDirection>(2);
  }
  // The casts let a case pass a join or style that CharsFor has no row for. Corners is not set, so
  // the default in LineOptions applies.
  LinePlace Line(int row, int col, int length, const std::string& direction,
                 int join, int style, int fg = LightBlue, int bg = Blue) {
    return DrawLine({.row = row,
                     .col = col,
                     .length = length,
                     .direction = Direction(direction),
                     .joins = static_cast<LineJoin>(join),
                     .style = static_cast<LineStyle>(style),
                     .fg = fg,
                     .bg = bg});
  }
  int At(int row, int col) { return console::Model().Char(row, col); }
};

TEST_F(LineTest, CrossingsFollowWhatIsAlreadyThere) {
  struct Case {
    int under;
    const char* dir;
    int16_t style;
    int shown;
  } cases[] = {
      {186, "H", 1, 215}, {186, "H", 2, 206}, {179, "H", 1, 197},
      {179, "H", 2, 216}, {205, "V", 1, 216}, {205, "V", 2, 206},
      {196, "V", 1, 197}, {196, "V", 2, 215}, {'x', "H", 1, 196},
      {'x', "V", 2, 186},
      // A line along a line of its own direction is no crossing.
      {196, "H", 2, 205}, {179, "V", 1, 179},
  };
  // The screen is not cleared between cases; Put rewrites the one cell that is checked, so what
  // earlier lines left around it does not matter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.under);
    Put(10, 10, c.under);
    if (std::string(c.dir) == "H") {
      // Covers columns 5 to 14, so column 10 is an inner cell; the vertical line below covers rows
      // 6 to 15 and passes row 10 the same way.
      Line(10, 5, 10, c.dir, 0, c.style);
    } else {
      Line(6, 10, 10, c.dir, 0, c.style);
    }
    EXPECT_EQ(At(10, 10), c.shown);
  }
}

TEST_F(LineTest, EndsJoinTheBoxSides) {
  struct Case {
    int16_t join, style;
    const char* dir;
    int first, middle, last;
  } cases[] = {
      {0, 1, "H", 196, 196, 196}, {0, 2, "V", 186, 186, 186},
      {1, 1, "H", 195, 196, 180}, {1, 2, "H", 198, 205, 181},
      {2, 1, "H", 199, 196, 182}, {2, 2, "H", 204, 205, 185},
      {1, 1, "V", 194, 179, 193}, {1, 2, "V", 210, 186, 208},
      {2, 1, "V", 209, 179, 207}, {2, 2, "V", 203, 186, 202},
      {3, 3, "H", 195, 196, 180},  // anything else: single on single
      {0, 3, "H", 196, 196, 196},  // no join: ends never replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.join) + "," + std::to_string(c.style) + c.dir);
    // Without this, cells from the previous case would still be there, and the check for a blank
    // after the line could fail.
    Fresh();
    bool h = std::string(c.dir) == "H";
    Line(5, 5, 4, c.dir, c.join, c.style);
    EXPECT_EQ(At(5, 5), c.first);
    EXPECT_EQ(h ? At(5, 6) : At(6, 5), c.middle);
    // Four cells from 5 end at 8, so 9 must still be blank.
    EXPECT_EQ(h ? At(5, 8) : At(8, 5), c.last);
    EXPECT_EQ(h ? At(5, 9) : At(9, 5), ' ');
    // Light blue (9) on blue (1) gives 1 * 16 + 9 = 0x19.
    EXPECT_EQ(console::Model().Attr(5, 5), 0x19);
  }
}

TEST_F(LineTest, WhereTheLineWentIsClamped) {
  struct Case {
    int16_t row, col, length;
    const char* dir;
    int16_t row2, col2, length2;
  } cases[] = {
      {5, 5, 1, "h", 5, 5, 2},     // at least 2 long; lower case is fine
      {20, 5, 10, "V", 20, 5, 3},  // stops at row 22
      {0, 0, 4, "H", 1, 1, 4},
      {30, 90, 4, "v", 22, 80, 1},  // row 22 leaves room for one
      {5, 75, 10, "H", 5, 75, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    Fresh();
    const LinePlace at =
        Line(c.row, c.col, c.length, c.dir, 0, 1, LightGrey, Black);
    EXPECT_EQ(at.row, c.row2);
    EXPECT_EQ(at.col, c.col2);
    // A horizontal line is cut to 80 - col, so from column 75 a length of 10 becomes 5 and the
    // line ends in column 79.
    EXPECT_EQ(at.length, c.length2);
  }
  // The vertical one from row 20: rows 20 to 22 drawn, row 23 not.
  Fresh();
  Line(20, 5, 10, "V", 0, 1);
  EXPECT_EQ(At(22, 5), 179);
  EXPECT_EQ(At(23, 5), ' ');
  // The short one: two cells.
  Line(3, 10, 1, "h", 0, 1);
  EXPECT_EQ(At(3, 11), 196);
  EXPECT_EQ(At(3, 12), ' ');
}

TEST_F(LineTest, CursorGoesBackWhereItWas) {
  Session.CursorRow = 12;
  Session.CursorCol = 34;
  Line(3, 1, 20, "H", 1, 2);
  Line(3, 60, 10, "V", 1, 2);
  EXPECT_EQ(Session.CursorRow, 12);
  EXPECT_EQ(Session.CursorCol, 34);
  // The session's cursor and the model's are separate values, and the closing empty DisplayText
  // has to bring both back.
  EXPECT_EQ(console::Model().CursorRow(), 12);
  EXPECT_EQ(console::Model().CursorCol(), 34);
}

TEST_F(LineTest, WrongDirectionIsReportedAndDrawsNothing) {
  Session.CursorRow = 4;
  Line(10, 5, 10, "X", 0, 1);
  const std::string message = "Invalid Direction! Must be H or V string variable.";
  // The 50 characters centred in 80 columns start at column 15, which is index 14 in the row's
  // text.
  EXPECT_EQ(Row(5).substr(14, message.size()), message);
  EXPECT_EQ(console::Model().Attr(5, 15), 0x8C);  // blinking light red
  EXPECT_EQ(Row(10), std::string(80, ' '));
  // The error branch returns before the cursor is put back: NewLines moves from row 4 to 5, and
  // the message's own new line to 6.
  EXPECT_EQ(Session.CursorRow, 6);
}

}  // namespace

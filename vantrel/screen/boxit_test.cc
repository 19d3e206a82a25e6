#include "vantrel/screen/boxit.h"

#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/console.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

class BoxTest : public DoorTest {
 protected:
  BoxTest() {
    Session.LocalMode = true;
    Session.LocalDisplay = true;
    Session.AnsiMode = true;
    Session.ColorMode = true;
  }

  // Rows 1 to 23 full of "x" in the given colour.
  void Cover(int16_t fg) {
    for (int16_t row = 1; row <= 23; ++row)
      DisplayText(std::string(80, 'x'), {.fg = fg, .row = row, .col = 1});
  }

  // A plain box with the given style, title and shadow, border 15 on 1.
  void Box(int top, int left, int bottom, int right, int style = 1,
           const std::string& title = "", int shadow = 8, int fillFg = 0,
           int fillBg = 0) {
    DrawBox({.top = top,
             .left = left,
             .bottom = bottom,
             .right = right,
             .frame = static_cast<Frame>(style),
             .borderFg = White,
             .borderBg = Blue,
             .fillFg = fillFg,
             .fillBg = fillBg,
             .fill = '\xb0',  // 176
             .shadow = shadow,
             .title = title,
             .titleFg = Yellow,
             .titleBg = Blue});
  }

  static std::string C(int code, int count = 1) {
    return std::string(count, static_cast<char>(code));
  }

  Screen& screen() { return console::Model(); }
};

TEST_F(BoxTest, EachStyleHasItsBorderSet) {
  struct Case {
    int16_t style;
    int tl, tr, bl, br, v, h;
  } cases[] = {
      {1, 218, 191, 192, 217, 179, 196}, {2, 201, 187, 200, 188, 186, 205},
      {3, 214, 183, 211, 189, 186, 196}, {4, 213, 184, 212, 190, 179, 205},
      {0, ' ', ' ', ' ', ' ', ' ', ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Cover(7);
    Box(2, 1, 4, 6, c.style);
    EXPECT_EQ(Row(2).substr(0, 6), C(c.tl) + C(c.h, 4) + C(c.tr));
    EXPECT_EQ(Row(3).substr(0, 6), C(c.v) + "xxxx" + C(c.v));
    EXPECT_EQ(Row(4).substr(0, 6), C(c.bl) + C(c.h, 4) + C(c.br));
    EXPECT_EQ(screen().Attr(2, 1), 0x1F);
  }
}

TEST_F(BoxTest, TitleIsCentredInTheTopEdgeWhenItFits) {
  struct Case {
    int16_t right;
    std::string title;
    std::string top;  // the whole top edge
  } cases[] = {
      // 40 columns, inner width 38: 15 horizontals each side of " MENU ".
      {40, "MENU", C(218) + C(196, 15) + C(180) + " MENU " + C(195) + C(196, 15) + C(191)},
      // An odd remainder goes to the right.
      {40, "ABC", C(218) + C(196, 15) + C(180) + " ABC " + C(195) + C(196, 16) + C(191)},
      // Inner width 18: a title of 14 (w - 4) is kept, one of 15 dropped.
      {20, "ABCDEFGHIJKLMN", C(218) + C(180) + " ABCDEFGHIJKLMN " + C(195) + C(191)},
      {20, "ABCDEFGHIJKLMNO", C(218) + C(196, 18) + C(191)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Box(1, 1, 5, c.right, 1, c.title);
    EXPECT_EQ(Row(1).substr(0, c.right), c.top);
    EXPECT_EQ(Row(1).size(), 80u);
  }
  Box(1, 1, 5, 40, 1, "MENU");
  EXPECT_EQ(screen().Attr(1, 17), 0x1F);  // the border before the title
  EXPECT_EQ(screen().Attr(1, 18), 0x1E);  // the title's own colours
  EXPECT_EQ(screen().Attr(1, 24), 0x1F);
}

TEST_F(BoxTest, FillsOnlyWhenAFillColourIsGiven) {
  Cover(7);
  Box(2, 1, 5, 10);
  EXPECT_EQ(Row(3).substr(1, 8), std::string(8, 'x'));
  EXPECT_EQ(screen().Attr(3, 2), 0x07);

  Box(2, 1, 5, 10, 2, "", 8, 7, 1);
  EXPECT_EQ(Row(3).substr(1, 8), C(176, 8));
  EXPECT_EQ(screen().Attr(4, 9), 0x17);
  EXPECT_EQ(screen().CurrentAttr(), 0x17);  // left at the fill colours
}

TEST_F(BoxTest, ShadowDarkensWhatIsBeneathAndKeepsIt) {
  struct Case {
    int16_t shadow;
    int16_t beneathFg;
    uint8_t attr;  // of a shadow cell afterwards
  } cases[] = {
      {0, 15, 0x07},  // white goes to light grey
      {0, 7, 0x08},   // too dark to lose 8: dark grey
      {1, 12, 0x14},
      {8, 15, 0x0F},  // no shadow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shadow);
    Cover(c.beneathFg);
    Box(5, 10, 10, 30, 1, "", c.shadow);
    const uint8_t untouched = static_cast<uint8_t>(c.beneathFg);
    // The band: two columns right of rows 6 to 10, and row 11 from 12 to 32.
    for (int row = 6; row <= 10; ++row)
      for (int col : {31, 32}) EXPECT_EQ(screen().Attr(row, col), c.attr);
    for (int col = 12; col <= 32; ++col) EXPECT_EQ(screen().Attr(11, col), c.attr);
    EXPECT_EQ(Row(11).substr(11, 21), std::string(21, 'x'));
    EXPECT_EQ(Row(8).substr(30, 2), "xx");
    // Nothing beyond it.
    EXPECT_EQ(screen().Attr(5, 31), untouched);
    EXPECT_EQ(screen().Attr(11, 11), untouched);
    EXPECT_EQ(screen().Attr(11, 33), untouched);
    EXPECT_EQ(screen().Attr(8, 33), untouched);
  }
}

TEST_F(BoxTest, ShadowStopsAtTheEdgesOfTheTextArea) {
  Cover(15);
  Box(18, 60, 23, 79, 2, "", 0);
  EXPECT_EQ(screen().Attr(20, 80), 0x07);
  // The band below would be row 24, where the status lines live: the
  // box's own bottom edge must not be overwritten by it.
  EXPECT_EQ(Row(23).substr(59, 20), C(200) + C(205, 18) + C(188));
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

}  // namespace

// Block letters, the local backspace and text attributes on the screen model.
#include "vantrel/platform/bios.h"

#include <set>
#include <string>

#include "vantrel/platform/console.h"
#include "vantrel/terminal/font8x8.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

using BiosTest = DoorTest;

TEST_F(BiosTest, BigTextDrawsTheFontBitsOnly) {
  Screen& screen = console::Model();
  // Something under the letters that clear bits must leave alone.
  for (int row = 8; row <= 15; ++row)
    for (int col = 20; col <= 35; ++col) screen.SetCell(row, col, '.', 0x02);

  BigText("I!", "#", 8, 20, 207);
  for (int y = 0; y < 8; ++y) {
    for (int i = 0; i < 2; ++i) {
      const uint8_t bits = FontGlyph(static_cast<uint8_t>("I!"[i]))[y];
      for (int x = 0; x < 8; ++x) {
        const int row = 8 + y, col = 20 + i * 8 + x;
        if (bits & (0x80 >> x)) {
          EXPECT_EQ(screen.Char(row, col), '#') << row << "," << col;
          EXPECT_EQ(screen.Attr(row, col), 207) << row << "," << col;
        } else {
          EXPECT_EQ(screen.Char(row, col), '.') << row << "," << col;
          EXPECT_EQ(screen.Attr(row, col), 0x02) << row << "," << col;
        }
      }
    }
  }
  EXPECT_EQ(Row(7), std::string(80, ' '));
  EXPECT_EQ(Row(16), std::string(80, ' '));
}

TEST_F(BiosTest, BigTextPixelDefaultsToTheFullBlock) {
  BigText("H", "", 1, 1, 0x0F);
  EXPECT_EQ(console::Model().Char(1, 1), 219);  // "H" has its top-left pixel
  BigText("", "#", 10, 10, 0x0F);               // draws nothing at all
  EXPECT_EQ(Row(10), std::string(80, ' '));
}

TEST_F(BiosTest, BigTextStopsAtTheScreenEdge) {
  // "|" sets pixel columns 2 and 3 only: the first bar lands on columns 77
  // and 78, the second lies wholly past column 80 and must not pile up there.
  BigText("||", "#", 20, 75, 0x0F);
  Screen& screen = console::Model();
  for (int row = 20; row <= 25; ++row) {
    EXPECT_EQ(screen.Char(row, 77), '#') << row;
    EXPECT_EQ(screen.Char(row, 80), ' ') << row;
  }
}

TEST(Font, PrintableCharactersHaveDistinctGlyphs) {
  std::set<std::string> seen;
  for (int ch = 33; ch <= 126; ++ch) {
    std::string glyph(reinterpret_cast<const char*>(FontGlyph(static_cast<uint8_t>(ch))), 8);
    EXPECT_NE(glyph, std::string(8, '\0')) << "blank glyph for " << char(ch);
    EXPECT_TRUE(seen.insert(glyph).second) << "same glyph again: " << char(ch);
  }
  for (int ch : {0, 31, 32, 127, 128, 200, 255}) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FontGlyph(static_cast<uint8_t>(ch))), 8),
              std::string(8, '\0'))
        << ch;
  }
}

TEST(Attributes, PackAndUnpack) {
  struct Case {
    int16_t fg, bg, attr;
  };
  const Case cases[] = {
      {31, 4, 207},  // blinking white on red
      {15, 0, 15},  {7, 1, 0x17}, {16, 7, 0xF0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    const int attr = PackAttribute(c.fg, c.bg);
    EXPECT_EQ(attr, c.attr) << c.fg << " on " << c.bg;
    const auto [fg, bg] = UnpackAttribute(c.attr);
    EXPECT_EQ(fg, c.fg) << c.attr;
    EXPECT_EQ(bg, c.bg) << c.attr;
  }
  // Only the low bits count when packing.
  EXPECT_EQ(PackAttribute(12 + 32, 9), 0x9C);
}

}  // namespace

// The display routine: the exact bytes the caller receives, the plain form,
// the tracked cursor and what lands on the local screen.
#include "vantrel/screen/display.h"

#include <random>

#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

const std::string R = "\x1b[0m";
std::string Seq(const char* body) { return std::string("\x1b[") + body + "m"; }
std::string Pos(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}
const std::string White = Seq("1;37;40");
const std::string WhiteBlink = Seq("5;37;40");
const std::string Grey = Seq("0;37;40");
const std::string LightRed = Seq("1;31;40");
const std::string Yellow = Seq("1;33;40");
const std::string Brown = Seq("0;33;40");
const std::string LightBlue = Seq("1;34;40");
const std::string LightGreen = Seq("1;32;40");
const std::string LightMagenta = Seq("1;35;40");

// A remote caller with ANSI colour, the local display off, the link open so
// that the fake host captures what is sent.
class DisplayTest : public DoorTest {
 protected:
  DisplayTest() {
    Session.LocalMode = false;
    Session.LocalDisplay = false;
    Session.AnsiMode = true;
    Session.ColorMode = true;
    ConnectCaller();
  }

  // What one call sends.
  std::string Sent(const std::string& text, int fg, int bg, int row, int col,
                   bool blink = false, bool beep = false, bool markup = true) {
    host.Sent().clear();
    DisplayText(text, {.fg = fg,
                       .bg = bg,
                       .row = row,
                       .col = col,
                       .markup = markup,
                       .blink = blink,
                       .beep = beep});
    return host.Sent();
  }
};

TEST_F(DisplayTest, MenuPromptComesOutRunByRun) {
  // Each closing marker brings back the base colour before the text after
  // it; the last run leaves an empty base-coloured tail.
  std::string expected = Pos(16, 20) + White + "Select " + R + LightRed + "A" +
                         R + White + ", " + R + Yellow + "B" + R + White +
                         ", " + R + LightBlue + "C" + R + White + ", " + R +
                         LightGreen + "D" + R + White + " or " + R +
                         LightMagenta + "Q" + R + White + " to Quit: " + R;
  EXPECT_EQ(Sent("Select ^A^, {B{, ~C~, `D` or |Q| to Quit: ", 15, 0, 16, 20),
            expected);
  EXPECT_EQ(Session.CursorRow, 16);
  EXPECT_EQ(Session.CursorCol, 20 + 32);  // "Select A, B, C, D or Q to Quit: "
}

TEST_F(DisplayTest, BlinkingRunOfBrightColourKeepsItsIntensity) {
  std::string expected = Pos(23, 1) + White + " Press (" + R + White +
                         WhiteBlink + "ENTER" + R + White + ") to Continue " +
                         R;
  EXPECT_EQ(Sent(" Press (%}ENTER}) to Continue ", 15, 0, 23, 1), expected);
  EXPECT_EQ(Session.CursorCol, 1 + 27);  // " Press (ENTER) to Continue "
}

TEST_F(DisplayTest, BlinkingBaseColour) {
  struct Case {
    const char* name;
    const char* text;
    int16_t fg, bg;
    std::string expected;
  };
  const Case cases[] = {
      // Bright: a second copy with intensity 5 follows the bright one.
      {"bright", "Hi", 14, 1, Seq("1;33;44") + Seq("5;33;44") + "Hi"},
      // Dark: the intensity digit itself becomes 5.
      {"dark", "Hi", 4, 0, Seq("5;31;40") + "Hi"},
      // The tail after a run blinks again; the run itself does not.
      {"tail", "a^b^c", 7, 0,
       Seq("5;37;40") + "a" + R + LightRed + "b" + R + Seq("5;37;40") + "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sent(c.text, c.fg, c.bg, 2, 3, /*blink=*/1),
              Pos(2, 3) + c.expected + R)
        << c.name;
  }
}

TEST_F(DisplayTest, PrefixesPickDarkAndBlinkingRuns) {
  struct Case {
    const char* text;
    std::string expected;  // between the position and the final reset
    int plainLength;
  };
  const Case cases[] = {
      {"*{x{", White + R + Brown + "x" + R + White, 1},
      {"%{x{", White + R + Yellow + Seq("5;33;40") + "x" + R + White, 1},
      {"%*{x{", White + R + Seq("5;33;40") + "x" + R + White, 1},
      {"*%{x{", White + R + Seq("5;33;40") + "x" + R + White, 1},
      // Only the "*" next to the marker is a prefix; the other one shows.
      {"x**{y{z", White + "x*" + R + Brown + "y" + R + White + "z", 4},
      // A marker without a twin is text, and so is a prefix before it.
      {"a^b", White + "a^b", 3},
      // A run inside a run ends in the base colour, not the outer one.
      {"{a^b^c{d",
       White + R + Yellow + "a" + R + LightRed + "b" + R + White + "c" + R +
           White + "d",
       4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sent(c.text, 15, 0, 1, 1), Pos(1, 1) + c.expected + R) << c.text;
    EXPECT_EQ(Session.CursorCol, 1 + c.plainLength) << c.text;
  }
}

TEST_F(DisplayTest, PairInsidePairOnGreyBase) {
  EXPECT_EQ(Sent("Go {to ^the^ end{ now", 7, 0, 4, 1),
            Pos(4, 1) + Grey + "Go " + R + Yellow + "to " + R + LightRed +
                "the" + R + Grey + " end" + R + Grey + " now" + R);
}

TEST_F(DisplayTest, CallerWithoutColourOrAnsi) {
  const char* text = "Select ^A^ or *{B{ ";
  const std::string plain = "Select A or B ";

  Session.ColorMode = false;
  EXPECT_EQ(Sent(text, 12, 3, 5, 6), Pos(5, 6) + plain + R);

  Session.AnsiMode = false;
  EXPECT_EQ(Sent(text, 12, 3, 5, 6), plain);
  EXPECT_EQ(Sent(text, 12, 3, 5, 6, 0, /*beep=*/1), plain + "\a");
  EXPECT_EQ(Sent("", 12, 3, 5, 6, 0, /*beep=*/1), "\a");
}

TEST_F(DisplayTest, EmptyTextOnlyMovesTheCursor) {
  EXPECT_EQ(Sent("", 15, 0, 9, 40), Pos(9, 40) + White + R);
  EXPECT_EQ(Session.CursorCol, 40);
}

TEST_F(DisplayTest, LiteralTextAndSuppressedMarkup) {
  // markup 0: nothing is stripped or coloured.
  EXPECT_EQ(Sent("*{a{", 15, 0, 1, 1, 0, 0, /*markup=*/0),
            Pos(1, 1) + White + "*{a{" + R);
  EXPECT_EQ(Session.CursorCol, 5);

  // A suppressed call shows the pair as typed, and only that one call.
  TheDoor().suppressMarkup = true;
  EXPECT_EQ(Sent("^", 14, 0, 1, 1), Pos(1, 1) + Yellow + "^" + R);
  EXPECT_FALSE(TheDoor().suppressMarkup);
  TheDoor().suppressMarkup = true;
  EXPECT_EQ(Sent("^a^", 14, 0, 1, 1), Pos(1, 1) + Yellow + "^a^" + R);
  EXPECT_EQ(Sent("^a^", 14, 0, 1, 1),
            Pos(1, 1) + Yellow + R + LightRed + "a" + R + Yellow + R);
}

TEST_F(DisplayTest, LetterCase) {
  host.Sent().clear();
  DisplayText(
      "Ab^c^",
      {.row = 1, .col = 1, .markup = true, .letterCase = LetterCase::Upper});
  EXPECT_EQ(host.Sent(),
            Pos(1, 1) + White + "AB" + R + LightRed + "C" + R + White + R);
  host.Sent().clear();
  DisplayText(
      "AB",
      {.row = 1, .col = 1, .markup = true, .letterCase = LetterCase::Lower});
  EXPECT_EQ(host.Sent(), Pos(1, 1) + White + "ab" + R);
}

TEST_F(DisplayTest, PositionIsClampedAndContinues) {
  struct Case {
    int16_t startRow, startCol, row, col;
    int16_t wantRow, wantCol;
  };
  const Case cases[] = {
      {5, 5, 30, 10, 23, 10},  // below the text area
      {5, 5, -3, 99, 1, 80},   // negative row, column past the line
      {7, 12, 0, 0, 7, 12},    // 0 continues at the tracked position
      {7, 12, 3, 0, 3, 12},
  };
  for (const Case& c : cases) {
    Session.CursorRow = c.startRow;
    Session.CursorCol = c.startCol;
    EXPECT_EQ(Sent("x", 15, 0, c.row, c.col),
              Pos(c.wantRow, c.wantCol) + White + "x" + R)
        << c.row << "," << c.col;
  }
}

TEST_F(DisplayTest, ColumnGrowsByThePlainFormAndStopsAt80) {
  Sent("{abc{", 15, 0, 1, 70);
  EXPECT_EQ(Session.CursorCol, 73);
  Sent(std::string(30, 'x'), 15, 0, 1, 70);
  EXPECT_EQ(Session.CursorCol, 80);
}

TEST_F(DisplayTest, Centring) {
  struct Case {
    std::string text;
    int16_t wantCol;
  };
  const Case cases[] = {
      {"0123456789", 35},
      {"{0123456789{", 35},  // the visible length counts
      {"0123456789ab", 34},
      {std::string(78, 'x'), 1},
      {std::string(79, 'x'), 1},
      {std::string(80, 'x'), 1},
      {std::string(81, 'x'), 17},  // too long to centre: stays where asked
  };
  for (const Case& c : cases) {
    host.Sent().clear();
    DisplayText(c.text, {.row = 10, .col = 17, .centre = true, .markup = true});
    EXPECT_EQ(host.Sent().substr(0, Pos(10, c.wantCol).size()),
              Pos(10, c.wantCol))
        << c.text.size();
  }
}

TEST_F(DisplayTest, NewLineAfterTheText) {
  host.Sent().clear();
  DisplayText("ab", {.row = 4, .col = 10, .newLine = true, .markup = true});
  EXPECT_EQ(host.Sent(), Pos(4, 10) + White + "ab" + R + "\r\n");
  EXPECT_EQ(Session.CursorRow, 5);
  EXPECT_EQ(Session.CursorCol, 1);
}

TEST_F(DisplayTest, NewLines) {
  struct Case {
    int16_t row, count;
    std::string sent;
    int16_t wantRow, wantCol;
  };
  const Case cases[] = {
      {5, 0, "", 5, 40},  // nothing at all, not even the column
      {5, -2, "", 5, 40},
      {5, 1, "\r\n", 6, 1},
      {5, 3, "\r\n\r\n\r\n", 8, 1},
      {23, 1, "\r\n\r\n", 23, 1},  // the bottom row sends a second line end
      {22, 2, "\r\n\r\n\r\n", 23, 1},
  };
  for (const Case& c : cases) {
    Session.CursorRow = c.row;
    Session.CursorCol = 40;
    host.Sent().clear();
    NewLines(c.count);
    EXPECT_EQ(host.Sent(), c.sent) << c.row << " x" << c.count;
    EXPECT_EQ(Session.CursorRow, c.wantRow) << c.row << " x" << c.count;
    EXPECT_EQ(Session.CursorCol, c.wantCol) << c.row << " x" << c.count;
  }
}

TEST_F(DisplayTest, ErrorLocationOfTheCallerSurvives) {
  ErrorLocation = 30;
  DisplayText("x", {.row = 1, .col = 1, .newLine = true, .markup = true});
  EXPECT_EQ(ErrorLocation, 30);
}

TEST_F(DisplayTest, ColourPieces) {
  const char* fgPieces[16] = {"[0;30;", "[0;34;", "[0;32;", "[0;36;",
                              "[0;31;", "[0;35;", "[0;33;", "[0;37;",
                              "[1;30;", "[1;34;", "[1;32;", "[1;36;",
                              "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  const char* bgPieces[8] = {"40m", "44m", "42m", "46m",
                             "41m", "45m", "43m", "47m"};
  for (int fg = 0; fg < 16; ++fg)
    EXPECT_EQ(AnsiColor(fg, 0).fg, std::string("\x1b") + fgPieces[fg]) << fg;
  for (int bg = 0; bg < 8; ++bg)
    EXPECT_EQ(AnsiColor(7, bg).bg, bgPieces[bg]) << bg;
  for (int odd : {-1, 16, 255}) {
    const ColourPieces pieces = AnsiColor(odd, odd);
    EXPECT_EQ(pieces.fg + pieces.bg, White) << odd;
  }
  EXPECT_EQ(ColorSequence(14, 1), Seq("1;33;44"));
  Session.ColorMode = false;
  EXPECT_EQ(ColorSequence(14, 1), White);
}

TEST(StripMarkup, PrefixAndOpeningMarkerLeave) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"no prefix ^here^", "no prefix ^here^"},
      {"*{a{", "a{"},
      {"%^a^", "a^"},
      {"%*@a@", "a@"},
      {"*%`a`", "a`"},
      {"**{a{", "*a{"},
      {"%%~a~", "%a~"},
      {"5% off*", "5% off*"},
      {"*%", "*%"},
      // "%" then "*%^": the pair and marker go, the first "%" stays.
      {"%*%^x", "%x"},
      {"a*{b*}c", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripMarkup(c.in, 0), c.out) << c.in;
  }
}

// The pair processing exactly as written, rebuilding the whole coloured
// form after every pair: the reference the display routine must match.
struct Reference {
  static int Colour(char c) {
    switch (c) {
      case '@':
        return 11;
      case '^':
        return 12;
      case '|':
        return 13;
      case '{':
        return 14;
      case '}':
        return 15;
      case '~':
        return 9;
      case '`':
        return 10;
    }
    return -1;
  }
  static std::string Cs(int fg, int bg) {
    static const char* f[16] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35",
                                "0;33", "0;37", "1;30", "1;34", "1;32", "1;36",
                                "1;31", "1;35", "1;33", "1;37"};
    static const char* b[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
    return std::string("\x1b[") + f[fg] + ";" + b[bg] + "m";
  }
  static std::string Blinked(std::string s, int fg) {
    if (fg <= 7) {
      s[2] = '5';
      return s;
    }
    s = s.substr(0, 10) + s;
    s[12] = '5';
    return s;
  }
  static void Coloured(const std::string& text, int fg, int bg, bool blink,
                       std::string& coloured, std::string& plain) {
    coloured = Cs(fg, bg) + text;
    if (blink) coloured = Blinked(coloured, fg);
    plain = StripMarkup(text, 0);
    size_t scan = 0;
    for (;;) {
      size_t o = std::string::npos, c = 0;
      for (size_t i = scan + 1; i < coloured.size(); ++i) {
        if (Colour(coloured[i]) < 0) continue;
        size_t twin = coloured.find(coloured[i], i + 1);
        if (twin == std::string::npos) continue;
        o = i;
        c = twin;
        break;
      }
      if (o == std::string::npos) return;
      char m = coloured[o];
      int colour = Colour(m);
      scan = o;
      for (int k = 0; k < 2; ++k) {
        size_t at = plain.find(m);
        if (at != std::string::npos) plain.erase(at, 1);
      }
      std::string two = o >= 2 ? coloured.substr(o - 2, 2) : "";
      char one = coloured[o - 1];
      std::string head;
      bool runBlink = false;
      if (two == "%*" || two == "*%") {
        head = coloured.substr(0, o - 2);
        colour -= 8;
        runBlink = true;
      } else if (one == '*') {
        head = coloured.substr(0, o - 1);
        colour -= 8;
      } else if (one == '%') {
        head = coloured.substr(0, o - 1);
        runBlink = true;
      } else {
        head = coloured.substr(0, o);
      }
      std::string run = Cs(colour, bg) + coloured.substr(o + 1, c - o - 1);
      if (runBlink) run = Blinked(run, colour);
      std::string tail = Cs(fg, bg) + coloured.substr(c + 1);
      if (blink) tail = Blinked(tail, fg);
      coloured = head + R + run + R + tail;
    }
  }
};

TEST_F(DisplayTest, MatchesTheStepByStepPairProcessing) {
  // Random texts over markers, prefixes and letters, with long ones among
  // them, on bright and dark bases with and without blink.
  std::mt19937 random(1994);
  const std::string alphabet = "@^|{}~`*%ab ";
  for (int round = 0; round < 3000; ++round) {
    size_t length = round % 100 == 0 ? 400 : random() % 14;
    std::string text;
    for (size_t i = 0; i < length; ++i)
      text += alphabet[random() % alphabet.size()];
    int16_t fg = static_cast<int16_t>(random() % 16);
    int16_t bg = static_cast<int16_t>(random() % 8);
    bool blink = random() % 3 == 0;
    std::string coloured, plain;
    Reference::Coloured(text, fg, bg, blink, coloured, plain);

    Session.ColorMode = true;
    ASSERT_EQ(Sent(text, fg, bg, 1, 1, blink), Pos(1, 1) + coloured + R)
        << "text \"" << text << "\" fg " << fg << " blink " << blink;
    Session.ColorMode = false;
    ASSERT_EQ(Sent(text, fg, bg, 1, 1, blink), Pos(1, 1) + plain + R)
        << "text \"" << text << "\"";
  }
}

TEST_F(DisplayTest, LocalScreenShowsTheColours) {
  Session.LocalMode = true;
  Session.LocalDisplay = true;
  host.Sent().clear();
  DisplayText("Go ^now^",
              {.bg = Colour::Blue, .row = 3, .col = 5, .markup = true});
  Screen& screen = console::Model();
  EXPECT_EQ(Row(3).substr(4, 6), "Go now");
  EXPECT_EQ(screen.Attr(3, 5), 0x1F);     // white on blue
  EXPECT_EQ(screen.Attr(3, 8), 0x1C);     // light red on blue
  EXPECT_EQ(screen.Attr(3, 11), 0x07);    // untouched
  EXPECT_EQ(screen.CurrentAttr(), 0x0F);  // back to white on black
  EXPECT_EQ(host.Sent(), "");          // a local session sends nothing
}

TEST_F(DisplayTest, LocalScreenWithoutAnsiCallerIsPlainAtThePosition) {
  Session.LocalDisplay = true;
  Session.AnsiMode = false;
  console::SetColor(14, 0);
  DisplayText("a{b{",
              {.fg = Colour::LightRed, .row = 6, .col = 20, .markup = true});
  EXPECT_EQ(Row(6).substr(19, 3), "ab ");
  EXPECT_EQ(console::Model().Attr(6, 20), 0x0E);  // in the console's colour
}

// The local display off hides the model on the sysop's terminal; the model
// itself goes on following the caller's screen (viewers, the screen save).
TEST_F(DisplayTest, LocalDisplayOffStillKeepsTheModel) {
  Session.LocalDisplay = false;
  console::SetLocalShown(false);
  EXPECT_EQ(Sent("hello", 15, 0, 2, 2), Pos(2, 2) + White + "hello" + R);
  EXPECT_EQ(Row(2).substr(0, 7), " hello ");
  host.terminalOut.clear();
  console::Flush();
  EXPECT_EQ(host.terminalOut.find("hello"), std::string::npos);
}

TEST_F(DisplayTest, LocalLineEndsScrollTheTextArea) {
  Session.LocalMode = true;
  Session.LocalDisplay = true;
  console::SetScrollRegion(1, 23);
  DisplayText("top", {.row = 1, .col = 1, .markup = true});
  DisplayText("bottom", {.row = 23, .col = 1, .newLine = true, .markup = true});
  EXPECT_EQ(Row(1).substr(0, 3), "   ");  // scrolled away
  EXPECT_EQ(Row(22).substr(0, 6), "bottom");
  EXPECT_EQ(Session.CursorRow, 23);
  EXPECT_EQ(Session.CursorCol, 1);
}

}  // namespace

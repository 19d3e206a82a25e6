/*
 * Checks the frames a Renderer makes in two ways. Where the result on the terminal matters, frames
 * are fed through an AnsiInterpreter into a second Screen, which is compared with the model; where
 * cost or order matters, the bytes themselves are examined. Scribble fills models with repeatable
 * pseudo-random content. A Renderer remembers what it last sent, so a test that wants a small,
 * predictable frame first calls Frame once and drops the result, and a Terminal must be shown the
 * frames in the order they were made.
 */
#include "vantrel/terminal/render.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel/terminal/ansi.h"

using namespace vantrel::detail;

namespace {

// A stand-in for the sysop's terminal: frames are played into a screen of
// its own, which must then match the model cell for cell.
struct Terminal {
  Screen screen;
  // Members are built in the order they are declared, so the screen must stay above the
  // interpreter that is given it.
  AnsiInterpreter ansi{screen};
  void Show(const std::string& frame) { ansi.Feed(frame); }
};

// The ASSERT stops at the first differing cell instead of reporting up to 2000. It leaves only
// this function, so a caller that loops has to check HasFatalFailure itself.
void ExpectSame(const Screen& shown, const Screen& model) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      ASSERT_EQ(shown.Cell(row, col), model.Cell(row, col))
          << "at " << row << "," << col;
  EXPECT_EQ(shown.CursorRow(), model.CursorRow());
  EXPECT_EQ(shown.CursorCol(), model.CursorCol());
  EXPECT_EQ(shown.CursorVisible(), model.CursorVisible());
}

// Printable bytes only (and none of 128-159, C1 controls on a raw
// terminal): the raw frames carry the others as look-alikes.
void Scribble(Screen& s, unsigned seed) {
  for (int i = 0; i < 300; ++i) {
    // Unsigned overflow wraps by definition, so a seed gives the same writes on each run.
    seed = seed * 1103515245 + 12345;
    int row = seed >> 8 & 31, col = seed >> 13 & 127;
    // Gives 32-255; the next two lines turn 127 into '#' and lift 128-159 to 160-191, so 0x9B
    // becomes 0xBB.
    uint8_t ch = static_cast<uint8_t>(32 + (seed >> 20) % 224);
    if (ch == 127) ch = '#';
    if (ch >= 0x80 && ch < 0xA0) ch = static_cast<uint8_t>(ch + 0x20);
    // The masks leave 0-31 and 0-127, which are folded onto the screen: 31 becomes row 7 and 127
    // becomes column 48.
    s.SetCell(row % 25 + 1, col % 80 + 1, ch, static_cast<uint8_t>(seed >> 3));
  }
  s.MoveCursor(static_cast<int>(seed % 25) + 1,
               static_cast<int>(seed % 80) + 1);
}

TEST(RenderTest, FirstFrameClearsAndDrawsTheWholeModel) {
  Screen model;
  Scribble(model, 1);
  Renderer renderer(false);
  std::string frame = renderer.Frame(model);
  EXPECT_EQ(frame.substr(0, 11), "\x1b[0m\x1b[2J\x1b[H");
  Terminal terminal;
  terminal.Show(frame);
  ExpectSame(terminal.screen, model);
}

TEST(RenderTest, NothingChangedMeansNothingSent) {
  Screen model;
  Renderer renderer(true);
  renderer.Frame(model);
  EXPECT_EQ(renderer.Frame(model), "");
  model.SetCell(3, 3, ' ', 0x07);  // the same as before
  // Neither call alters anything, so the generation stays put and Frame returns before it looks at
  // a row.
  model.MoveCursor(1, 1);
  EXPECT_EQ(renderer.Frame(model), "");
}

TEST(RenderTest, OnlyTheChangedCellIsSent) {
  Screen model;
  Renderer renderer(false);
  renderer.Frame(model);
  model.SetCell(5, 10, 'Z', 0x1E);
  // 0x1E is foreground 14, bright (9x) with PC colour 6 mapped to 3, on background 1 mapped to 4:
  // 93;44. The last move puts the cursor back where the model has it.
  EXPECT_EQ(renderer.Frame(model), "\x1b[5;10H\x1b[0;93;44mZ\x1b[1;1H");
}

TEST(RenderTest, FramesFollowEveryChange) {
  Screen model;
  Renderer renderer(false);
  Terminal terminal;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Scribble(model, seed);
    // Seeds 7 and 14 also scroll, which stamps rows 1-23 at once and leaves rows 24 and 25 alone.
    if (seed % 7 == 0) model.ScrollUp(1, 23);
    model.SetCursorVisible(seed % 3 != 0);
    terminal.Show(renderer.Frame(model));
    ExpectSame(terminal.screen, model);
    if (HasFatalFailure()) return;
  }
}

TEST(RenderTest, ColoursAndBlinkBecomeSgr) {
  struct {
    uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x0F, "\x1b[0;97;40m"},
      {0x1E, "\x1b[0;93;44m"}, {0x70, "\x1b[0;30;47m"},
      {0x4F, "\x1b[0;97;41m"}, {0xCF, "\x1b[0;5;97;41m"},
      {0x08, "\x1b[0;90;40m"}, {0x36, "\x1b[0;33;46m"},
  };
  for (auto& c : cases) {
    Screen model;
    model.SetCell(1, 1, 'A', c.attr);
    Renderer renderer(false);
    std::string frame = renderer.Frame(model);
    // The attribute is sent after any cursor move and directly before the glyph, so the two must
    // be adjacent. For 0xCF, bit 7 gives the 5, foreground 15 gives 97 and background 4 gives 41.
    EXPECT_NE(frame.find(std::string(c.sgr) + "A"), std::string::npos)
        << "attribute " << int(c.attr) << ": " << testing::PrintToString(frame);
  }
}

TEST(RenderTest, Cp437GoesOutAsUtf8) {
  struct {
    uint8_t ch;
    const char* utf8;
  } cases[] = {
      {0xC9, "\u2554"}, {0xDB, "\u2588"}, {0xFA, "\u00b7"}, {0xB0, "\u2591"},
      {0xCD, "\u2550"}, {0x80, "\u00c7"}, {0xE1, "\u00df"}, {0xFF, "\u00a0"},
      {0x01, "\u263a"}, {0x03, "\u2665"}, {0x18, "\u2191"}, {0x1B, "\u2190"},
      {0x7F, "\u2302"}, {0x00, " "},      {'A', "A"},       {'~', "~"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.ch), c.utf8) << "code " << int(c.ch);
    Screen model;
    model.SetCell(2, 2, c.ch, 0x07);
    Renderer renderer(true);
    renderer.Frame(model);
    // Only the attribute changes, which is enough to make the cell differ, so this frame holds
    // that one glyph.
    model.SetCell(2, 2, c.ch, 0x0F);
    EXPECT_EQ(renderer.Frame(model),
              std::string("\x1b[2;2H\x1b[0;97;40m") + c.utf8 + "\x1b[1;1H")
        << "code " << int(c.ch);
  }
}

TEST(RenderTest, RawFramesNeverCarryControlCharacters) {
  Screen model;
  for (int ch = 0; ch < 256; ++ch)
    model.SetCell(ch / 80 + 1, ch % 80 + 1, static_cast<uint8_t>(ch), 0x07);
  std::string frame = Renderer(false).Frame(model);
  for (size_t i = 0; i < frame.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(frame[i]);
    // The glyph for code 27 goes out as a look-alike, so an ESC here can only begin one of the
    // renderer's own sequences.
    if (byte == 0x1B) {
      ASSERT_LT(i + 1, frame.size());
      EXPECT_EQ(frame[i + 1], '[') << "at " << i;
    } else {
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && !(byte >= 0x80 && byte < 0xA0))
          << "byte " << int(byte);
    }
  }
  EXPECT_NE(frame.find("\xc9\xca\xcb"), std::string::npos);  // as they are
  // A caller's name holding CSI (0x9B) sequences reaches the sysop's
  // terminal as letters: "EVE", then "c2J" and so on.
  Screen named;
  // The literal is split because a hex escape takes in every hex digit after it: "\x9b2" would be
  // one escape.
  const std::string name = "EVE\x9b" "2J\x9b" "1;5;33;41m";
  for (size_t i = 0; i < name.size(); ++i)
    named.SetCell(24, static_cast<int>(i) + 1, static_cast<uint8_t>(name[i]),
                  0x07);
  std::string shown = Renderer(false).Frame(named);
  EXPECT_NE(shown.find("EVEc2Jc1;5;33;41m"), std::string::npos);
}

TEST(RenderTest, CursorVisibilityIsSentWhenItChanges) {
  Screen model;
  Renderer renderer(true);
  std::string first = renderer.Frame(model);
  EXPECT_NE(first.find("\x1b[?25h"), std::string::npos);
  model.SetCursorVisible(false);
  EXPECT_EQ(renderer.Frame(model), "\x1b[?25l");
  model.SetCursorVisible(true);
  model.MoveCursor(12, 30);
  // The cursor is placed while still hidden and shown last.
  EXPECT_EQ(renderer.Frame(model), "\x1b[12;30H\x1b[?25h");
}

TEST(RenderTest, AfterInvalidateTheNextFrameStartsAfresh) {
  Screen model;
  Scribble(model, 5);
  Renderer renderer(false);
  renderer.Frame(model);
  // The model stays unchanged, so without this call the next frame would be empty.
  renderer.Invalidate();
  std::string frame = renderer.Frame(model);
  ASSERT_EQ(frame.substr(0, 11), "\x1b[0m\x1b[2J\x1b[H");
  Terminal terminal;
  terminal.screen.SetCell(1, 1, '?', 0x4F);  // what someone else left there
  terminal.Show(frame);
  ExpectSame(terminal.screen, model);
}

TEST(RenderTest, AFullScreenOfOneColourCostsAboutAByteACell) {
  Screen model;
  Renderer renderer(true);
  renderer.Frame(model);
  model.SetCurrentAttr(0x1F);
  for (int i = 0; i < kScreenCells; ++i) model.Print('x');
  std::string frame = renderer.Frame(model);
  // The frame comes to 2178 bytes: 2000 glyphs, one 10-byte colour change, 160 bytes of moves to
  // the starts of rows 2-25, and 8 for the final cursor move.
  EXPECT_LT(frame.size(), 2000u + 25 * 12);
}

// A terminal smaller than the model shows its bottom left: the status rows
// on its last two rows, the top rows and the right columns cut.
TEST(RenderTest, ASmallTerminalShowsTheBottomLeftOfTheModel) {
  struct {
    int rows, cols;
  } sizes[] = {{24, 80}, {20, 60}, {2, 10}, {25, 80}, {50, 132}};
  for (auto size : sizes) {
    int shownRows = std::min(size.rows, kScreenRows);
    int shownCols = std::min(size.cols, kScreenCols);
    int cut = kScreenRows - shownRows;
    Screen model;
    Renderer renderer(false);
    renderer.SetSize(size.rows, size.cols);
    Terminal terminal;
    for (unsigned seed = 1; seed <= 6; ++seed) {
      Scribble(model, seed);
      // At 25x80 this is the terminal's last corner. The glyph leaves a wrap pending there, and
      // the cursor move that follows must cancel it before anything scrolls.
      model.SetCell(25, 80, 'S', 0x70);  // the last status cell
      terminal.Show(renderer.Frame(model));
    }
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col) {
        // The Terminal's own screen is 25 by 80 whatever the size under test, so cells outside the
        // shown part must still be blank. At 20x60 the cut is 5, and terminal row 1 shows model
        // row 6.
        uint16_t want = row <= shownRows && col <= shownCols
                            ? model.Cell(row + cut, col)
                            : uint16_t{' ' | kDefaultAttr << 8};
        ASSERT_EQ(terminal.screen.Cell(row, col), want)
            << size.rows << "x" << size.cols << " at " << row << "," << col;
      }
    EXPECT_EQ(terminal.screen.CursorRow(),
              std::max(1, model.CursorRow() - cut));
    EXPECT_EQ(terminal.screen.CursorCol(),
              std::min(model.CursorCol(), shownCols));
    EXPECT_EQ(renderer.BottomRow(), shownRows);
  }
}

TEST(RenderTest, ANewSizeStartsAfreshAndTheSameSizeDoesNot) {
  Screen model;
  Renderer renderer(false);
  renderer.SetSize(25, 80);
  renderer.Frame(model);
  renderer.SetSize(0, 0);  // unknown: the model's size, no change
  EXPECT_EQ(renderer.Frame(model), "");
  renderer.SetSize(24, 80);
  EXPECT_EQ(renderer.Frame(model).substr(0, 11), "\x1b[0m\x1b[2J\x1b[H");
  EXPECT_EQ(TerminalRestoreBytes(renderer.BottomRow()),
            "\x1b[0m\x1b[?25h\x1b[24;1H\r\n");
}

}  // namespace

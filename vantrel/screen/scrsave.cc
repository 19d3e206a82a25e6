// Saving the local screen and redrawing it on both screens (chat, shell).
#include "vantrel/screen/scrsave.h"

#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/platform/bios.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

void SaveScreen(uint16_t buffer[2000], int16_t page, int16_t fast) {
  // One page on this screen, and the copy is always a block move.
  const int16_t outer = ErrorLocation;
  At(LocSaveScreen);
  console::SaveCells(buffer);
  ErrorLocation = outer;
}

namespace {

struct Colour {
  int16_t fg = 7, bg = 0, blink = 0;
  bool operator==(const Colour&) const = default;
};

Colour ColourOf(uint16_t cell) {
  Colour c;
  UnpackAttribute(c.fg, c.bg, static_cast<int16_t>(cell >> 8));
  if (c.fg >= 16) {
    c.fg = static_cast<int16_t>(c.fg - 16);
    c.blink = 1;
  }
  return c;
}

// A control character in a cell would act on both terminals (a NUL shows
// nothing, an escape starts a sequence) and throw the rows out of line;
// it comes back as a blank.
char Shown(uint16_t cell) {
  const uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
  return static_cast<char>(ch < 32 || ch == 127 ? ' ' : ch);
}

void Piece(const std::string& text, const Colour& c, int16_t newLine) {
  DisplayText(text, c.fg, c.bg, c.blink, 0, 0, 0, newLine, 0, 0, 0);
}

}  // namespace

void RestoreScreen(const uint16_t buffer[2000]) {
  const int16_t outer = ErrorLocation;
  At(LocRestoreScreen);
  int16_t black = 0;
  ClearScreen(black);
  Colour previous = ColourOf(buffer[0]);
  std::string run;
  for (int row = 0; row < 23; ++row) {
    for (int col = 0; col < 80; ++col) {
      const uint16_t cell = buffer[row * 80 + col];
      const Colour colour = ColourOf(cell);
      if (colour == previous) {
        run += Shown(cell);
      } else {
        Piece(run, previous, 0);
        Piece(std::string(1, Shown(cell)), colour, 0);
        run.clear();
      }
      previous = colour;
    }
    Piece(run, previous, row < 22 ? 1 : 0);
    run.clear();
  }
  ErrorLocation = outer;
}

}  // namespace vantrel::detail

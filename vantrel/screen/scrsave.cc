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

SavedScreen SaveScreen() {
  ScopedLocation at(LocSaveScreen);
  SavedScreen cells;
  console::SaveCells(cells.data());
  return cells;
}

namespace {

struct CellColour {
  int fg = 7, bg = 0;
  bool blink = false;
  bool operator==(const CellColour&) const = default;
};

CellColour ColourOf(uint16_t cell) {
  const Attribute a = UnpackAttribute(cell >> 8);
  // A foreground of 16 and more is the blink bit.
  return {a.fg & 15, a.bg, a.fg >= 16};
}

// A control character in a cell would act on both terminals (a NUL shows
// nothing, an escape starts a sequence) and throw the rows out of line;
// it comes back as a blank.
char Shown(uint16_t cell) {
  const uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
  return static_cast<char>(ch < 32 || ch == 127 ? ' ' : ch);
}

void Piece(const std::string& text, const CellColour& c, bool newLine = false) {
  DisplayText(text,
              {.fg = c.fg, .bg = c.bg, .newLine = newLine, .blink = c.blink});
}

}  // namespace

void RestoreScreen(const uint16_t cells[2000]) {
  ScopedLocation at(LocRestoreScreen);
  ClearScreen(Black);
  CellColour previous = ColourOf(cells[0]);
  std::string run;
  for (int row = 0; row < 23; ++row) {
    for (int col = 0; col < 80; ++col) {
      const uint16_t cell = cells[row * 80 + col];
      const CellColour colour = ColourOf(cell);
      if (colour == previous) {
        run += Shown(cell);
      } else {
        Piece(run, previous);
        Piece(std::string(1, Shown(cell)), colour);
        run.clear();
      }
      previous = colour;
    }
    Piece(run, previous, row < 22);
    run.clear();
  }
}

}  // namespace vantrel::detail

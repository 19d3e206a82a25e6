// Block letters, the destructive backspace and PC text attributes, all on
// the local screen model through the BIOS-style console operations.
#include "vantrel/platform/bios.h"

#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/terminal/font8x8.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

void BigText(const std::string& text, const std::string& pixel, int row,
             int col, int attr) {
  if (text.empty()) return;
  ScopedLocation at(LocBigText);
  const uint8_t dot = pixel.empty() ? 219 : static_cast<uint8_t>(pixel[0]);
  for (int y = 0; y < 8; ++y) {
    const int r = row + y;
    if (r < 1 || r > 25) continue;
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t bits = FontGlyph(static_cast<uint8_t>(text[i]))[y];
      for (int x = 0; x < 8; ++x) {
        const int c = col + static_cast<int>(i) * 8 + x;
        // Cells past the screen's edge are not drawn (the console would
        // clamp them onto the last column).
        if (!(bits & (0x80 >> x)) || c < 1 || c > 80) continue;
        console::SetCursor(r, c);
        console::WriteCharAttr(dot, static_cast<uint8_t>(attr));
      }
    }
  }
}

int PackAttribute(int fg, int bg) {
  return ((fg & 16) ? 128 : 0) + (bg & 15) * 16 + (fg & 15);
}

Attribute UnpackAttribute(int attr) {
  return {(attr & 15) + ((attr & 128) ? 16 : 0), (attr / 16) & 7};
}

}  // namespace vantrel::detail

// Low-level screen routines on the local screen model: block letters, the
// destructive backspace, and PC text attributes (bits 0-3 foreground,
// 4-6 background, 7 blink).
#pragma once

#include <string>

namespace vantrel::detail {

// Draws text in 8 x 8 block letters of the pixel character (first character
// of pixel, or the full block 219 when empty) on the local screen only; clear
// font bits leave the cells under them alone.
void BigText(const std::string& text, const std::string& pixel, int row,
             int col, int attr);

// A text attribute's colours: fg 16 and above blinks (fg - 16).
struct Attribute {
  int fg = 0, bg = 0;
};

int PackAttribute(int fg, int bg);
Attribute UnpackAttribute(int attr);

}  // namespace vantrel::detail

// Low-level screen routines on the local screen model: block letters, the
// destructive backspace, and PC text attributes (bits 0-3 foreground,
// 4-6 background, 7 blink).
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::detail {

// Draws text in 8 x 8 block letters of the pixel character (first character
// of pixel, or the full block 219 when empty) on the local screen only; clear
// font bits leave the cells under them alone.
void BigText(const std::string& text, const std::string& pixel, int16_t row,
             int16_t col, int16_t attr);

// Erases the character before the local cursor; row and col receive the
// erased cell (1-based).
void LocalBackspace(int16_t& row, int16_t& col);

void PackAttribute(int16_t fg, int16_t bg, int16_t& attr);  // fg >= 16 blinks
void UnpackAttribute(int16_t& fg, int16_t& bg, int16_t attr);

}  // namespace vantrel::detail

// Framed boxes in the four PC line styles, with fill, title and shadow.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::detail {

void DrawBox(int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t style, int16_t borderFg, int16_t borderBg,
             int16_t fillFg, int16_t fillBg, int16_t fillChar, int16_t shadow,
             const std::string& title, int16_t titleFg, int16_t titleBg);

}  // namespace vantrel::detail

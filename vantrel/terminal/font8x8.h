// The 8 x 8 character font that block letters are drawn from.
#pragma once

#include <cstdint>

namespace vantrel::detail {

// The 8 pixel rows of ch, top first, most significant bit leftmost. Codes
// without a glyph (controls, 127 and above) are blank.
const uint8_t* FontGlyph(uint8_t ch);

}  // namespace vantrel::detail

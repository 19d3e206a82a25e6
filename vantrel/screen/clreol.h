// Clearing from a position to the end of its line on both screens.
#pragma once

#include <cstdint>

namespace vantrel::detail {

void ClearToEol(int16_t row, int16_t col, int16_t bg);

}  // namespace vantrel::detail

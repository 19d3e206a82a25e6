// Clearing from a position to the end of its line on both screens.
#pragma once

#include <cstdint>

void ClearToEol(int16_t row, int16_t col, int16_t bg);

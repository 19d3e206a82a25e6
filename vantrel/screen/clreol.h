// Clearing from a position to the end of its line on both screens.
#pragma once

#include "vantrel/screen/style.h"

namespace vantrel::detail {

void ClearToEol(int row, int col, int bg = Black);

}  // namespace vantrel::detail

// Framed boxes in the four PC line styles, with fill, title and shadow.
#pragma once

#include "vantrel/screen/style.h"

namespace vantrel::detail {

void DrawBox(const BoxOptions& box);

}  // namespace vantrel::detail

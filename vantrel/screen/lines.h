// Horizontal and vertical lines that join box sides and cross other lines.
#pragma once

#include "vantrel/screen/style.h"

namespace vantrel::detail {

// Where a line went: its row, column and length clamped to the text area.
struct LinePlace {
  int row = 1, col = 1, length = 0;
};

// Draws the line and returns where it went. With corners, each end cell
// then becomes the joint its neighbours call for: a line ending on the top
// of a post becomes ┌, one ending on a post's middle ├, one running into a
// bottom edge ┴. A cell whose neighbours call for no CP437 character (a
// single and a double line from opposite sides) stays as drawn.
LinePlace DrawLine(const LineOptions& line);

}  // namespace vantrel::detail

// Horizontal and vertical lines that join box sides and cross other lines.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::detail {

// row, col and length are clamped in place. The two unused integers of the
// original interface are dropped.
void DrawLine(int16_t& row, int16_t& col, int16_t& length,
              const std::string& direction, int16_t joinStyle,
              int16_t lineStyle, int16_t fg, int16_t bg);

// Turns the two end cells of a line DrawLine drew (with its clamped row, col
// and length) into the joint their neighbours call for: a line ending on the
// top of a post becomes ┌, one ending on a post's middle ├, one running
// into a bottom edge ┴. A cell whose neighbours call for no CP437 character
// (a single and a double line from opposite sides) stays as drawn.
void JoinLineEnds(int16_t row, int16_t col, int16_t length, bool vertical,
                  int16_t fg, int16_t bg);

}  // namespace vantrel::detail

// Horizontal and vertical lines that join box sides and cross other lines.
#pragma once

#include <cstdint>
#include <string>

// row, col and length are clamped in place. The two unused integers of the
// original interface are dropped.
void DrawLine(int16_t& row, int16_t& col, int16_t& length,
              const std::string& direction, int16_t joinStyle,
              int16_t lineStyle, int16_t fg, int16_t bg);

// The display routine and its companions: colour markup to ANSI, both
// screens written with the same bytes, the tracked cursor, line ends,
// clearing and the sysop status lines.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::detail {

// Shows text on the caller's and the local screen (see the argument names).
void DisplayText(std::string text, int16_t fg, int16_t bg, int16_t blink,
                 int16_t beep, int16_t row, int16_t col, int16_t newLine,
                 int16_t centre, int16_t letterCase, int16_t markup);

// The foreground piece ("\x1b[1;33;") and background piece ("40m").
void AnsiColor(int16_t fg, int16_t bg, std::string& fgPiece,
               std::string& bgPiece);

// The colour sequence of (fg, bg), honouring ColorMode.
std::string ColorSequence(int16_t fg, int16_t bg);

// Moves both screens down count lines; column back to 1.
void NewLines(int16_t count);

// text as DisplayText shows it with markup on: the markers it takes for
// colour, and their prefixes, left out.
std::string ShownForm(const std::string& text);

// The first pass of making the plain form: prefix and opening marker out.
void StripMarkup(std::string& text, int start);

// Clears both screens to background bg (folded into 0..7 in place).
void ClearScreen(int16_t& bg);
inline void ClearScreen(int16_t&& bg) { ClearScreen(bg); }

// Rows 24 and 25 of the local screen, with the minutes as they are now.
void ShowStatusLine();

}  // namespace vantrel::detail

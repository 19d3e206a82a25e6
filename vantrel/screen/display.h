// The display routine and its companions: colour markup to ANSI, both
// screens written with the same bytes, the tracked cursor, line ends,
// clearing and the sysop status lines.
#pragma once

#include <string>

#include "vantrel/screen/style.h"

namespace vantrel::detail {

// Shows text on the caller's and the local screen as style says.
void DisplayText(std::string text, const Style& style = {});

// The two pieces of a colour sequence.
struct ColourPieces {
  std::string fg;  // "\x1b[1;33;"
  std::string bg;  // "40m"
};
ColourPieces AnsiColor(int fg, int bg);

// The colour sequence of (fg, bg), honouring ColorMode.
std::string ColorSequence(int fg, int bg);

// Moves both screens down count lines; column back to 1.
void NewLines(int count);

// text as DisplayText shows it with markup on: the markers it takes for
// colour, and their prefixes, left out.
std::string ShownForm(const std::string& text);

// The first pass of making the plain form: prefix and opening marker out.
std::string StripMarkup(std::string text, int start);

// Clears both screens to background bg, folded into 0..7; returns the
// background it cleared to.
int ClearScreen(int bg = Black);

// Rows 24 and 25 of the local screen, with the minutes as they are now.
void ShowStatusLine();

}  // namespace vantrel::detail

// The help screen: five lines about the game in the menu's frame.
#include <string>

#include "vantrel/door.h"
#include "vokrina/locations.h"
#include "vokrina/vokrina.h"

using namespace vantrel;

namespace {

// Draws one fixed page when the menu's help item is chosen: frame, heading, rule, then these lines
// on rows 8 to 12. It returns after PressEnter, and MainMenu's loop redraws the menu.
const char* const kHelpLines[5] = {
    "{Vokrina{  is an {Online BBS Door{",
    "{Game{ that can be played from a {BBS{ or",
    "you can play it locally from the  {DOS{",
    "prompt. It also allows you to {Quit{ to",
    "the menu from anywhere in the game.",
};

}  // namespace

void ShowHelp() {
  At(LocHelp);
  Clear();
  Box({.top = 5, .left = 20, .bottom = 16, .right = 60, .frame = Frame::Double,
       .borderFg = LightGrey, .borderBg = Blue, .fillFg = LightGrey,
       .fillBg = Blue, .titleFg = Black, .titleBg = Blue});
  Show(SpacedTitle, {.fg = LightCyan, .bg = Blue, .row = 6, .col = 27,
                     .markup = true});
  // Columns 22 to 58, so the rule stays inside the side borders at 20 and 60.
  Line({.row = 7, .col = 22, .length = 37, .fg = LightBlue, .bg = Blue});
  for (int i = 0; i < 5; ++i)
    Show(kHelpLines[i], {.fg = LightGrey, .bg = Blue, .row = 8 + i, .col = 22,
                         .markup = true});
  PressEnter();
}

// The help screen: five lines about the game in the menu's frame.
#include <string>

#include "vantrel/screen/boxit.h"
#include "vantrel/screen/display.h"
#include "vantrel/screen/lines.h"
#include "vantrel/session/vantrel.h"
#include "vokrina/vokrina.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

namespace {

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
  ClearScreen(0);
  DrawBox(5, 20, 16, 60, 2, 7, 1, 7, 1, 32, 0, "", 0, 1);
  DisplayText(SpacedTitle, 11, 1, 0, 0, 6, 27, 0, 0, 0, 1);
  int16_t row = 7, col = 22, length = 37;
  DrawLine(row, col, length, "H", 0, 1, 9, 1);
  for (int16_t i = 0; i < 5; ++i)
    DisplayText(kHelpLines[i], 7, 1, 0, 0, static_cast<int16_t>(8 + i), 22, 0,
                0, 0, 1);
  PressEnter();
}

// The game's main program: names the game to the framework, starts it, shows
// the sign-on and the title picture, makes sure the caller can see colour
// ANSI, hands over to the menu; and the end sequence of menu item Q.
#include <string>

#include "vokrina/bltsubs.h"
#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/vantrel.h"
#include "vokrina/vokrina.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

int32_t Score = 0;
int16_t SavedColorMode = 0;

namespace {

// Without ANSI the menu's boxes and positions cannot be drawn: back to the
// board with the framework's goodbye.
[[noreturn]] void NoAnsi() {
  ClearScreen(0);
  DisplayText("This Door requires ANSI.SYS compatibility!", 7, 0, 0, 0, 1, 1, 1,
              0, 0, 1);
  DisplayText("Returning you to: " + Session.BbsName, 7, 0, 0, 0, 12, 24, 1, 0,
              0, 1);
  DelaySeconds(3);
  ExitDoor("Y");
}

// A caller with ANSI but colour off is asked to switch colour on; N goes
// back to the board, anything else (ENTER too) plays in colour.
void AskForColour() {
  DisplayText("You will need to be in Color Mode to play this game.", 15, 0, 0,
              1, 10, 1, 1, 1, 0, 1);
  DisplayText("Type Y to switch to Color or N to return to BBS [Y/n] > ", 15, 0,
              0, 0, 12, 1, 0, 1, 0, 1);
  GetInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  At(LocGameChecks);
  if (Upper(Session.InputText) == "N") ExitDoor("Y");
  Session.ColorMode = -1;
}

}  // namespace

void VokrinaMain() {
  At(LocGameStart);
  Session.DoorTitle = "VOKRINA";
  Session.DoorName = "VOKRINA";
  Session.DoorVersion = " 1.5";
  Score = 0;
  // DoorStart reads the configuration file and closes it again itself.
  DoorStart();
  DetectTerminal();
  // From here on a run-time error goes to the error reporter (RunDoor).
  At(LocGameSignOn);
  Session.ArrowKeys = 1;
  ClearScreen(0);
  DisplayText("`V`*`okrina` *}v}{1{*}.}{5{ *}- Compiled 02/07/94}", 15, 0, 0, 0,
              2, 1, 1, 0, 0, 1);
  PressEnter();
  ClearScreen(0);
  std::string picture = "VOKRINA.DAT";
  ShowAnsiFile(picture, 1, 1);
  ClearScreen(0);

  At(LocGameChecks);
  if (Session.AnsiMode == 0) NoAnsi();
  SavedColorMode = Session.ColorMode;
  if (Session.ColorMode == 0) AskForColour();

  SetMenuItems();
  MainMenu();
}

void EndGame() {
  At(LocGameEnd);
  ClearScreen(0);
  RecordScore(Score);
  AskTopTen("N");
  At(LocGameEnd);
  ClearScreen(0);
  DisplayText("*}Returning you to} " + Session.BbsName + " *}....}", 10, 0, 0,
              0, 1, 1, 0, 0, 0, 1);
  DelaySeconds(1);
  ClearScreen(0);
  Session.ColorMode = SavedColorMode;
  ExitDoor("N");
}

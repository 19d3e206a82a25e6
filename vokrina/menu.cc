// The main menu: a framed list of the five actions, chosen by letter (at
// once) or by moving a highlight with the arrow keys and pressing ENTER.
#include <string>

#include "vantrel/screen/boxit.h"
#include "vantrel/screen/clreol.h"
#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/screen/lines.h"
#include "vantrel/session/vantrel.h"
#include "vokrina/vokrina.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/locations.h"

std::string MenuItems[5];

// 250 is the PC character set's middle dot.
const std::string SpacedTitle =
    "V\xFAO\xFAK\xFAR\xFAI\xFAN\xFA"
    "A";

namespace {

// The item letters in menu order; the letter is the first character of the
// item's text.
constexpr char kLetters[] = "WPSHQ";

int16_t MenuIndex = 1;  // highlighted item, 1 to 5

void ShowItem(int16_t index, int16_t fg) {
  DisplayText(MenuItems[index - 1], fg, 1, 0, 0,
              static_cast<int16_t>(index + 8), 33, 1, 0, 0, 1);
}

void DrawMenu() {
  At(LocMenu);
  MenuIndex = 1;
  ClearScreen(0);
  DrawBox(5, 20, 16, 60, 2, 7, 1, 7, 1, 32, 0, "", 0, 0);
  DisplayText(SpacedTitle, 11, 1, 0, 0, 6, 27, 0, 0, 0, 1);
  int16_t row = 7, col = 22, length = 37;
  DrawLine(row, col, length, "H", 0, 1, 9, 1);
  for (int16_t i = 1; i <= 5; ++i) ShowItem(i, 3);
  ShowItem(MenuIndex, 11);
  DisplayText("You may use your ^ARROW KEYS^ or ^LETTER KEYS^ to select.", 15,
              0, 0, 0, 22, 15, 1, 0, 0, 1);
}

// UP and DOWN wrap around at both ends.
void MoveHighlight(int16_t step) {
  ShowItem(MenuIndex, 3);
  MenuIndex = static_cast<int16_t>((MenuIndex - 1 + step + 5) % 5 + 1);
  ShowItem(MenuIndex, 11);
}

void Reject() {
  DisplayText("Invalid selection!", 12, 0, 0, 1, 19, 32, 0, 0, 0, 1);
  DelaySeconds(2);
  ClearToEol(19, 32, 1);
}

// Waits until the caller picks an item; gives its number, 1 to 5.
int ChooseItem() {
  for (;;) {
    GetInput(1, 0, 15, 0, 1, "Your Choice? ", 15, 0, 19, 34, 1);
    At(LocMenu);
    std::string choice = Upper(Session.InputText);
    if (choice.empty()) return MenuIndex;
    if (choice.size() == 1) {
      for (int i = 0; i < 5; ++i)
        if (choice[0] == kLetters[i]) return i + 1;
    }
    if (choice == "UP")
      MoveHighlight(-1);
    else if (choice == "DOWN")
      MoveHighlight(1);
    else
      Reject();
  }
}

}  // namespace

void SetMenuItems() {
  MenuItems[0] = "W - Words";
  MenuItems[1] = "P - Phrases";
  MenuItems[2] = "S - Sentences";
  MenuItems[3] = "H - Help";
  MenuItems[4] = "Q - Quit";
}

void MainMenu() {
  // A quiz or the help screen comes back here and the menu is drawn afresh.
  for (;;) {
    DrawMenu();
    switch (ChooseItem()) {
      case 1:
        PlayQuiz(1);
        break;
      case 2:
        PlayQuiz(2);
        break;
      case 3:
        PlayQuiz(3);
        break;
      case 4:
        ShowHelp();
        break;
      default:
        EndGame();
        return;
    }
  }
}

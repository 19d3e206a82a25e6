// The main menu: a framed list of the five actions, chosen by letter (at
// once) or by moving a highlight with the arrow keys and pressing ENTER.
#include <string>

#include "vantrel/door.h"
#include "vokrina/locations.h"
#include "vokrina/vokrina.h"

using namespace vantrel;

std::string MenuItems[5];

// 250 is the PC character set's middle dot.
const std::string SpacedTitle =
    "V\xFAO\xFAK\xFAR\xFAI\xFAN\xFA"
    "A";

namespace {

// The item letters in menu order; the letter is the first character of the
// item's text.
constexpr char kLetters[] = "WPSHQ";

int MenuIndex = 1;  // highlighted item, 1 to 5

void ShowItem(int index, int fg) {
  Show(MenuItems[index - 1], {.fg = fg, .bg = Blue, .row = index + 8,
                              .col = 33, .newLine = true, .markup = true});
}

void DrawMenu() {
  At(LocMenu);
  MenuIndex = 1;
  Clear();
  Box({.top = 5, .left = 20, .bottom = 16, .right = 60, .frame = Frame::Double,
       .borderFg = LightGrey, .borderBg = Blue, .fillFg = LightGrey,
       .fillBg = Blue, .titleFg = Black, .titleBg = Black});
  Show(SpacedTitle, {.fg = LightCyan, .bg = Blue, .row = 6, .col = 27,
                     .markup = true});
  Line({.row = 7, .col = 22, .length = 37, .fg = LightBlue, .bg = Blue});
  for (int i = 1; i <= 5; ++i) ShowItem(i, Cyan);
  ShowItem(MenuIndex, LightCyan);
  Show("You may use your ^ARROW KEYS^ or ^LETTER KEYS^ to select.",
       {.row = 22, .col = 15, .newLine = true, .markup = true});
}

// UP and DOWN wrap around at both ends.
void MoveHighlight(int step) {
  ShowItem(MenuIndex, Cyan);
  MenuIndex = (MenuIndex - 1 + step + 5) % 5 + 1;
  ShowItem(MenuIndex, LightCyan);
}

void Reject() {
  Show("Invalid selection!",
       {.fg = LightRed, .row = 19, .col = 32, .markup = true, .beep = true});
  Pause(2);
  ClearToLineEnd(19, 32, Blue);
}

// Waits until the caller picks an item; gives its number, 1 to 5.
int ChooseItem() {
  for (;;) {
    std::optional<std::string> typed =
        Ask({.prompt = "Your Choice? ", .row = 19, .col = 34,
             .autoReturn = true, .markup = true});
    At(LocMenu);
    std::string choice = Upper(typed.value_or(""));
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
  // The sets' letters stay: a caller's capital P already moves the
  // highlight, and the letters are what callers know.
  MenuItems[0] = "W - " + Game.setNames[0];
  MenuItems[1] = "P - " + Game.setNames[1];
  MenuItems[2] = "S - " + Game.setNames[2];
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

// The game: start-up, sign-on, the menu, the quizzes, help and the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The caller's points in this visit (10 per right answer).
extern int32_t Score;
// Colour as start-up left it; put back just before the game's own exit.
extern bool SavedColour;
// The five menu texts, "W - Words" to "Q - Quit" (set by SetMenuItems).
extern std::string MenuItems[5];
// "V·O·K·R·I·N·A" in the PC character set: the menu and help heading.
extern const std::string SpacedTitle;

// The door directory's VOKRINA.INI, [game] section; with no file every
// value is the game as it always was.
struct GameSettings {
  int round = 0;         // questions per quiz; 0: the whole set
  bool shuffle = false;  // each quiz a fresh random order of the set
  std::string setNames[3] = {"Words", "Phrases", "Sentences"};
  bool showScore = false;  // the score after each answer and a quiz's end
};
extern GameSettings Game;
// Where the visit's random orders start; each shuffled quiz takes the next.
extern uint64_t ShuffleSeed;
// Reads VOKRINA.INI into Game; its faults joined by "; ", or "" when none.
std::string ReadGameSettings();

void VokrinaMain();      // the whole visit; ends through ExitDoor
void SetMenuItems();     // fills MenuItems
void MainMenu();         // draws the menu and acts on choices until Q
void PlayQuiz(int set);  // 1 words, 2 phrases, 3 sentences
void ShowHelp();
void EndGame();  // the end sequence of menu item Q

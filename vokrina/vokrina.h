// The game: start-up, sign-on, the menu, the quizzes, help and the end.
#pragma once

#include <cstdint>
#include <string>

// The caller's points in this visit (10 per right answer).
extern int32_t Score;
// Colour as start-up left it; put back just before the game's own exit.
extern bool SavedColour;
// The five menu texts, "W - Words" to "Q - Quit" (set by SetMenuItems).
extern std::string MenuItems[5];
// "V·O·K·R·I·N·A" in the PC character set: the menu and help heading.
extern const std::string SpacedTitle;

void VokrinaMain();      // the whole visit; ends through ExitDoor
void SetMenuItems();     // fills MenuItems
void MainMenu();         // draws the menu and acts on choices until Q
void PlayQuiz(int set);  // 1 words, 2 phrases, 3 sentences
void ShowHelp();
void EndGame();  // the end sequence of menu item Q

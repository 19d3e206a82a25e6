// The game: start-up, sign-on, the menu, the quizzes, help and the end.
#pragma once

#include <cstdint>

// The caller's points in this visit (10 per right answer).
extern int32_t Score;

void VokrinaMain();     // the whole visit; ends through ExitDoor
void MainMenu();        // draws the menu and acts on choices until Q
void PlayQuiz(int set); // 1 words, 2 phrases, 3 sentences
void ShowHelp();
void EndGame();         // the end sequence of menu item Q

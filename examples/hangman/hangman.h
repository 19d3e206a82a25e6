// hangman: a door on Vantrel. The caller finds a word letter by letter
// before the gallows is complete; every game counts in a board-wide score
// file that several nodes update at once.
#pragma once

#include <string>
#include <vector>

// The whole visit, with these words in turn (the tests' own), or with words
// at random from WORDS.TXT when none are given.
void PlayHangman(const std::vector<std::string>& words = {});
void HangmanDoor();

// One game's result into the score file HANGMAN.SCO ("name,won,lost"
// lines), under its lock HANGMAN.LCK: false when another node held it too
// long (the game is not counted).
bool RecordGame(const std::string& name, bool won);

// The score file's lines, best first (most games won), at most ten.
struct Standing {
  std::string name;
  int won = 0, lost = 0;
};
std::vector<Standing> Standings();

/*
 * Hands the hangman door, its description and the command line to Run, whose result becomes the
 * exit status.
 */
#include "hangman.h"
#include "vantrel/door.h"

int main(int argc, char** argv) {
  const vantrel::Program program{
      .name = "hangman",
      .version = "1.0",
      .summary = "hangman: find the word before the gallows is done (a door)",
      .usage = "hangman CONFIG | hangman LOCAL | hangman --init DIR",
      .notes = "The score file HANGMAN.SCO is shared by every node.",
      .dataFiles = {"WORDS.TXT"},
      .sampleName = "HANGMAN.CFG",
      .sampleText = "DOOR.SYS\r\nThe Board\r\nSam\r\nSysop\r\n",
  };
  // HangmanDoor gives no words of its own, so games draw at random from WORDS.TXT.
  return vantrel::Run(HangmanDoor, argc, argv, program);
}

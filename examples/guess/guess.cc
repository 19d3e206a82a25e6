// guess: a small door on Vantrel. The caller has seven tries to find a
// number from 1 to 100, told "higher" or "lower" after each.
#include "guess.h"

#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "vantrel/door.h"

using namespace vantrel;

namespace {

// This door's own error locations (VANTREL.ERR says which step failed).
enum : int { LocGuessStart = kFirstDoorLocation, LocGuessPlay };

constexpr int kTries = 7;

}  // namespace

void PlayGuess(int secret) {
  At(LocGuessStart);
  Start({.title = "GUESS", .name = "GUESS", .version = " 1.0"});
  // The sysop's way to see the error trap at work.
  if (Environment("GUESS_FAIL") == "1")
    throw std::runtime_error("GUESS_FAIL is set");

  At(LocGuessPlay);
  Clear();
  // No markup: a name with ~ or ^ in it shows as the caller typed it.
  Show("Hello, " + Caller().firstName + "!",
       {.fg = Yellow, .row = 2, .col = 1, .newLine = true});
  Show("I am thinking of a number from 1 to 100. You have {7{ tries.",
       {.newLine = true, .markup = true});
  for (int turn = 1; turn <= kTries; ++turn) {
    std::optional<std::string> typed =
        Ask({.prompt = "Guess " + std::to_string(turn) + ": ", .maxLength = 3,
             .echoFg = LightCyan, .timeoutSeconds = 60});
    if (!typed) {
      Show("Too slow!", {.fg = LightRed, .newLine = true});
      break;
    }
    const int guess = static_cast<int>(ParseNumber(*typed));
    if (guess == secret) {
      Show("Right, in " + std::to_string(turn) + "!",
           {.fg = LightGreen, .newLine = true, .beep = true});
      PressEnter();
      Goodbye();
    }
    Show(guess < secret ? "Higher." : "Lower.", {.fg = LightCyan, .newLine = true});
  }
  Show("It was " + std::to_string(secret) + ".", {.newLine = true});
  PressEnter();
  Goodbye();
}

void GuessDoor() {
  std::random_device seed;
  PlayGuess(std::uniform_int_distribution<int>(1, 100)(seed));
}

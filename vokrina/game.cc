// The game's main program: names the game to the framework, starts it, shows
// the sign-on and the title picture, makes sure the caller can see colour
// ANSI, hands over to the menu; and the end sequence of menu item Q.
#include <random>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/bltsubs.h"
#include "vokrina/league.h"
#include "vokrina/locations.h"
#include "vokrina/vokrina.h"

using namespace vantrel;

int32_t Score = 0;
bool SavedColour = false;
GameSettings Game;
uint64_t ShuffleSeed = 0;

namespace {

// Without ANSI the menu's boxes and positions cannot be drawn: back to the
// board with the framework's goodbye.
[[noreturn]] void NoAnsi() {
  Clear();
  Show("This Door requires ANSI.SYS compatibility!",
       {.fg = LightGrey, .row = 1, .col = 1, .newLine = true, .markup = true});
  Show("Returning you to: " + Caller().board,
       {.fg = LightGrey, .row = 12, .col = 24, .newLine = true, .markup = true});
  Pause(3);
  Goodbye();
}

// A caller with ANSI but colour off is asked to switch colour on; N goes
// back to the board, anything else (ENTER too) plays in colour.
void AskForColour() {
  Show("You will need to be in Color Mode to play this game.",
       {.row = 10, .col = 1, .newLine = true, .centre = true, .markup = true,
        .beep = true});
  Show("Type Y to switch to Color or N to return to BBS [Y/n] > ",
       {.row = 12, .col = 1, .centre = true, .markup = true});
  std::optional<std::string> answer =
      Ask({.promptFg = LightCyan, .echoFg = LightGreen, .autoReturn = true,
           .markup = true});
  At(LocGameChecks);
  if (Upper(answer.value_or("")) == "N") Goodbye();
  SetColour(true);
}

// A set's name: it follows "W - " in the menu box, which has room for 23
// columns after it.
constexpr size_t kSetNameRoom = 23;

}  // namespace

std::string ReadGameSettings() {
  Game = GameSettings{};
  Settings ini = ReadSettings("VOKRINA.INI");
  std::vector<std::string> faults;
  const std::string where = ini.Path() + " [game] ";
  int round = ini.Number("game", "round", 0);
  if (round < 0)
    faults.push_back(where + "round = " + std::to_string(round) +
                     ": not 0 (the whole set) or more questions");
  else
    Game.round = round;
  Game.shuffle = ini.Flag("game", "shuffle", false);
  Game.showScore = ini.Flag("game", "show_score", false);
  for (int set = 1; set <= 3; ++set) {
    const std::string key = "set" + std::to_string(set);
    if (!ini.Has("game", key)) continue;
    std::string name = ini.Text("game", key);
    bool control = false;
    for (unsigned char c : name) control = control || c < 0x20 || c == 0x7F;
    if (name.empty() || control || ShownText(name).size() > kSetNameRoom)
      faults.push_back(where + key + " = " + name + ": a set's name is 1 to " +
                       std::to_string(kSetNameRoom) + " columns of text");
    else
      Game.setNames[set - 1] = name;
  }
  std::vector<std::string> all = ini.Problems();
  all.insert(all.end(), faults.begin(), faults.end());
  std::string text;
  for (const std::string& f : all) text += (text.empty() ? "" : "; ") + f;
  return text;
}

void VokrinaMain() {
  At(LocGameStart);
  Score = 0;
  // Start reads the configuration file and closes it again itself.
  // The game's run-time errors leave the board's drop file as it wrote it,
  // as they always have.
  Start({.title = "VOKRINA", .name = "VOKRINA", .version = " 1.5",
         .errorWritesBack = false});
  // A fault in the settings file ends the visit as one in the
  // configuration file does.
  At(LocGameSettings);
  std::string faults = ReadGameSettings();
  if (!faults.empty()) Fail(2, faults);
  ShuffleSeed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^
                std::random_device{}();
  // From here on a run-time error goes to the error reporter (Run).
  At(LocGameSignOn);
  ArrowKeysAsWords(true);
  Clear();
  Show("`V`*`okrina` *}v}{1{*}.}{5{ *}- Compiled 02/07/94}",
       {.row = 2, .col = 1, .newLine = true, .markup = true});
  PressEnter();
  Clear();
  ShowFile("VOKRINA.DAT");
  Clear();

  At(LocGameChecks);
  if (!Caller().ansi) NoAnsi();
  SavedColour = Caller().colour;
  if (!SavedColour) AskForColour();

  SetMenuItems();
  MainMenu();
}

void EndGame() {
  At(LocGameEnd);
  Clear();
  // A score not recorded on a board's first game leaves no list to show;
  // the league hears of the board's list only when it changed.
  const bool recorded = RecordScore(Score);
  const Settings ini = ReadSettings(kGameSettings);
  if (recorded) RecordLeagueResult(ini);
  if (recorded || FileExists(ThisDoor().name + ".BUL"))
    AskTopTen(TopTenQuestion::Skip);
  ShowLeagueTopTen(ini);
  At(LocGameEnd);
  Clear();
  Show("*}Returning you to} " + Caller().board + " *}....}",
       {.fg = LightGreen, .row = 1, .col = 1, .markup = true});
  Pause(1);
  Clear();
  SetColour(SavedColour);
  Goodbye(false);
}

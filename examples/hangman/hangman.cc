// hangman: the menu, the game with its gallows, and the board's score file.
#include "hangman.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "vantrel/door.h"

using namespace vantrel;

namespace {

// This door's own error locations (VANTREL.ERR says which step failed).
enum : int { LocStart = kFirstDoorLocation, LocMenu, LocGame, LocScores, LocWords };

constexpr int kMisses = 6;  // head, body, two arms, two legs
const char kScoreFile[] = "HANGMAN.SCO";
const char kWordFile[] = "WORDS.TXT";

// The minutes left, kept current by the tick while the door waits.
void ShowTimeLeft() {
  Show("Time left: " + std::to_string(Caller().minutesLeft) + " min ",
       {.fg = LightCyan, .bg = Blue, .row = 2, .col = 62});
}

// The gallows in its box: a post, a beam joined to it, the rope.
void DrawGallows() {
  Box({.top = 4, .left = 4, .bottom = 16, .right = 30, .frame = Frame::Double,
       .borderFg = LightGrey, .borderBg = Blue, .fillFg = LightGrey,
       .fillBg = Blue, .title = "GALLOWS", .titleFg = Yellow, .titleBg = Blue});
  // The post stands on the box's bottom edge (its foot joins it), the beam
  // starts on the post's top (a corner), the ground joins the frame's sides
  // and crosses the post.
  Line({.row = 6, .col = 9, .length = 11, .vertical = true, .fg = Brown,
        .bg = Blue, .corners = true});
  Line({.row = 6, .col = 9, .length = 10, .fg = Brown, .bg = Blue,
        .corners = true});
  Line({.row = 14, .col = 4, .length = 27, .joins = 2, .fg = Brown, .bg = Blue});
  Show("|", {.fg = Brown, .bg = Blue, .row = 7, .col = 18});
}

// The body part for the nth miss (1..6).
void DrawMiss(int n) {
  struct Part {
    int row, col;
    const char* text;
  } const parts[kMisses] = {{8, 18, "O"},  {9, 18, "|"},  {9, 17, "/"},
                            {9, 19, "\\"}, {10, 17, "/"}, {10, 19, "\\"}};
  const Part& p = parts[n - 1];
  Show(p.text, {.fg = White, .bg = Blue, .row = p.row, .col = p.col});
}

std::string Masked(const std::string& word, const std::string& guessed) {
  std::string shown;
  for (char c : word) {
    shown += guessed.find(c) != std::string::npos ? c : '_';
    shown += ' ';
  }
  return shown;
}

std::vector<std::string> WordList() {
  At(LocWords);
  std::vector<std::string> words;
  for (const std::string& line : ReadLines(kWordFile)) {
    std::string w = Upper(Trim(line));
    if (!w.empty() && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") ==
                          std::string::npos)
      words.push_back(w);
  }
  if (words.empty()) Fail(62, std::string(kWordFile) + ": no words");
  return words;
}

// One game; true when the caller found the word.
bool PlayOne(const std::string& word) {
  At(LocGame);
  Clear();
  ShowTimeLeft();
  DrawGallows();
  std::string guessed, missed;
  for (;;) {
    Show(Masked(word, guessed), {.fg = Yellow, .row = 6, .col = 36});
    Show("Missed: " + missed, {.fg = LightRed, .row = 8, .col = 36});
    if (Masked(word, guessed).find('_') == std::string::npos) return true;
    if (static_cast<int>(missed.size()) == kMisses) return false;
    Show("A letter: ", {.fg = LightGreen, .row = 10, .col = 36});
    std::optional<std::string> key = Key(60);
    At(LocGame);
    if (!key) {
      Show("Too slow: the word was " + word + ".", {.fg = LightRed, .row = 12, .col = 36});
      return false;
    }
    const std::string letter = Upper(*key);
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') continue;
    if ((guessed + missed).find(letter) != std::string::npos) continue;
    if (word.find(letter) != std::string::npos) {
      guessed += letter;
    } else {
      missed += letter;
      DrawMiss(static_cast<int>(missed.size()));
    }
  }
}

void ShowScores() {
  At(LocScores);
  Clear();
  ShowTimeLeft();
  Box({.top = 3, .left = 15, .bottom = 16, .right = 65, .title = "BEST HANGMEN",
       .titleFg = Yellow});
  int row = 5;
  for (const Standing& s : Standings())
    Show(s.name + std::string(30 - std::min<size_t>(30, s.name.size()), ' ') +
             std::to_string(s.won) + " won, " + std::to_string(s.lost) + " lost",
         {.fg = LightCyan, .row = row++, .col = 18});
  PressEnter();
}

// A count from the score file, held to 0..999999 (the file is anybody's to
// edit).
int Count(const std::string& text) {
  return static_cast<int>(std::clamp(ParseNumber(text), 0.0, 999999.0));
}

// A caller's name as the score file keeps it: no commas, no control bytes.
std::string ScoreName(const std::string& name) {
  std::string out;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 32 && c != 127 && c != ',') out += c;
  return out.substr(0, 30);
}

}  // namespace

bool RecordGame(const std::string& caller, bool won) {
  const std::string name = ScoreName(caller);
  return UpdateLines(kScoreFile, [&](std::vector<std::string>& lines) {
    for (std::string& line : lines) {
      size_t a = line.find(','), b = line.rfind(',');
      if (a == std::string::npos || a == b) continue;
      if (Upper(line.substr(0, a)) != Upper(name)) continue;
      int w = Count(line.substr(a + 1, b - a - 1)) + (won ? 1 : 0);
      int l = Count(line.substr(b + 1)) + (won ? 0 : 1);
      line = name + "," + std::to_string(w) + "," + std::to_string(l);
      return;
    }
    lines.push_back(name + "," + (won ? "1,0" : "0,1"));
  });
}

std::vector<Standing> Standings() {
  std::vector<Standing> all;
  if (!FileExists(kScoreFile)) return all;
  for (const std::string& line : ReadLines(kScoreFile)) {
    size_t a = line.find(','), b = line.rfind(',');
    if (a == std::string::npos || a == b) continue;
    all.push_back({line.substr(0, a), Count(line.substr(a + 1, b - a - 1)),
                   Count(line.substr(b + 1))});
  }
  std::stable_sort(all.begin(), all.end(), [](const Standing& x, const Standing& y) {
    return x.won > y.won;
  });
  if (all.size() > 10) all.resize(10);
  return all;
}

void PlayHangman(const std::vector<std::string>& given) {
  At(LocStart);
  Start({.title = "HANGMAN", .name = "HANGMAN", .version = " 1.0"});
  WhileWaiting(ShowTimeLeft);
  std::vector<std::string> words = given.empty() ? WordList() : given;
  std::mt19937 pick{std::random_device{}()};
  size_t next = 0;  // the given words in order, the list's at random
  for (;;) {
    At(LocMenu);
    Clear();
    ShowTimeLeft();
    Box({.top = 5, .left = 20, .bottom = 12, .right = 60, .frame = Frame::Double,
         .borderFg = LightGrey, .borderBg = Blue, .fillFg = LightGrey,
         .fillBg = Blue, .title = "HANGMAN", .titleFg = Yellow, .titleBg = Blue});
    Show("(P) Play a word", {.fg = White, .bg = Blue, .row = 7, .col = 26});
    Show("(S) The board's best", {.fg = White, .bg = Blue, .row = 8, .col = 26});
    Show("(Q) Back to " + Caller().board, {.fg = White, .bg = Blue, .row = 9, .col = 26});
    Show("Your choice? ", {.fg = LightGreen, .row = 14, .col = 26});
    const std::string choice = Upper(Key());
    if (choice == "Q") Goodbye();
    if (choice == "S") ShowScores();
    if (choice != "P") continue;
    const std::string word =
        given.empty() ? words[pick() % words.size()] : words[next++ % words.size()];
    const bool won = PlayOne(word);
    Show(won ? "Saved!" : "Hanged. It was " + word + ".",
         {.fg = won ? LightGreen : LightRed, .row = 18, .col = 36, .beep = !won});
    if (!RecordGame(Caller().name, won))
      Show("(the score file is busy: this game was not counted)",
           {.fg = DarkGrey, .row = 19, .col = 20});
    PressEnter();
  }
}

void HangmanDoor() { PlayHangman(); }

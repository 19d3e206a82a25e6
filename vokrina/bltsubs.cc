// The top-ten list: the score file VOKRINA.BUL (line 1 the plain bulletin's
// name, then ten "score,name" entries), the plain bulletin and the colour
// bulletin written from it at every game end, and the list shown to the
// caller.
//
// Several nodes may end a game at the same moment, and a board may show a
// bulletin to another caller while it is rewritten. So the whole
// read-modify-write of RecordScore is one UpdateLines of the score file,
// under its lock file VOKRINA.LCK (the score file itself is replaced by a
// rename, so a lock on it would not hold), and every file is written beside
// its old self and renamed into place: a reader sees the old file or the new
// one, never half of one. A lock another process keeps past the bound costs
// this caller's entry, never the visit: the sysop is told and the game ends
// as usual.
#include "vokrina/bltsubs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/locations.h"

using namespace vantrel;

std::string BulletinFile;

namespace {

constexpr int kPlaces = 10;
const char kEsc = '\x1b';
// The longest name a place line shows within 80 columns (the colour
// bulletin's names begin in column 16); the list keeps no longer one, so a
// name of any length is never sent whole to every later caller.
constexpr size_t kNameWidth = 65;

std::string ScoreFileName() { return Trim(ThisDoor().name) + ".BUL"; }
// Where a damaged score file is set aside before a fresh one is made.
std::string DamagedFileName() { return Trim(ThisDoor().name) + ".BAD"; }

// The text before the first comma as a number, rounded into 32 bits (a
// number too large for them is held at the nearest end rather than failing
// every game end after a slip of the sysop's editor).
int32_t EntryScore(const std::string& text) {
  double v = std::nearbyint(ParseNumber(text));
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  if (!(v >= lo)) return std::numeric_limits<int32_t>::min();
  if (v > hi) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// A score file line; a line without a comma (or a missing line) is score 0
// with an empty name.
ScoreEntry ParseEntry(const std::string& line) {
  ScoreEntry entry;
  size_t comma = line.find(',');
  if (comma == std::string::npos) return entry;
  entry.score = EntryScore(line.substr(0, comma));
  entry.name = line.substr(comma + 1, kNameWidth);
  return entry;
}

// The score file's lines: a file whose lines end in a lone CR (an editor's
// doing) has its lines all the same.
std::vector<std::string> ScoreLines(const std::string& scoreFile) {
  std::vector<std::string> lines;
  for (const std::string& line : ReadLines(scoreFile)) {
    size_t start = 0;
    for (size_t cr; (cr = line.find('\r', start)) != std::string::npos;
         start = cr + 1)
      lines.push_back(line.substr(start, cr - start));
    lines.push_back(line.substr(start));
  }
  return lines;
}

// Line 1 names the file the bulletins are written to: only a name that can
// be one (no control characters, a file part that is not empty, "." or
// "..") is taken from the file's contents.
bool UsableBulletinName(const std::string& name) {
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return false;
  }
  size_t slash = name.find_last_of("\\/");
  std::string file = Trim(slash == std::string::npos ? name
                                                     : name.substr(slash + 1));
  return !file.empty() && file != "." && file != "..";
}

// A damaged score file is kept for the sysop under another name and a fresh
// one takes its place, so that a game end never fails on it.
void SetAside(const std::string& scoreFile) {
  WriteLines(DamagedFileName(), ReadLines(scoreFile));
  DeleteFile(scoreFile);
}

// A caller's name as the list keeps it: no control characters (they would
// break the file's lines or reach other callers' terminals from the colour
// bulletin), and no longer than a place line shows.
std::string ListName(const std::string& name) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) out += c;
    if (out.size() == kNameWidth) break;
  }
  return out;
}

std::string Centring(size_t length) {
  int n = (80 - static_cast<int>(length)) / 2;
  return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string();
}

// Cursor forward by n; none at all when n is not positive (a negative count
// is read as something else by some terminals).
std::string Forward(int n) {
  if (n <= 0) return {};
  return std::string(1, kEsc) + "[" + std::to_string(n) + "C";
}

std::string Sgr(const char* sgr) { return std::string(1, kEsc) + sgr; }

std::string RightAligned(int32_t score) {
  std::string digits = std::to_string(score);
  if (digits.size() >= 10) return digits;
  return std::string(10 - digits.size(), ' ') + digits;
}

// The plain bulletin's place line: printed as with tab stops, the entry
// text at column 11 (10 for place 10), the score at column 57, or on a line
// of its own at column 57 when the text already reaches that column.
std::string PlainPlaceLine(const std::string& entryText, int place,
                           int32_t score) {
  int startCol = place == 10 ? 10 : 11;
  std::string line(static_cast<size_t>(startCol - 1), ' ');
  line += entryText;
  size_t next = line.size() + 1;  // column of the next character
  if (next <= 57)
    line += std::string(57 - next, ' ');
  else
    line += "\r\n" + std::string(56, ' ');
  return line + RightAligned(score);
}

std::string ColourPlaceLine(const std::string& entryText, int place,
                            int32_t score) {
  std::string colour = Sgr(place == 1 ? "[1;31;40m" : "[1;36;40m");
  int width = place == 10 ? 50 : 49;
  return colour + Forward(place == 10 ? 10 : 11) + entryText + colour +
         Forward(width - static_cast<int>(entryText.size())) +
         RightAligned(score);
}

// The caller's score into the list: above the first entry it beats, unless
// the caller's own entry already scores as much; a caller already listed
// moves up from their old place, anyone else pushes out place 10.
void PlaceScore(ScoreEntry entries[kPlaces], int32_t score,
                const std::string& name) {
  bool enters = true;
  int vacated = kPlaces - 1;  // a caller not in the list pushes out place 10
  for (int i = 0; i < kPlaces; ++i) {
    if (Upper(entries[i].name) != Upper(name)) continue;
    if (entries[i].score < score)
      vacated = i;
    else
      enters = false;  // the caller's own better score stands
    break;
  }
  int place = -1;
  if (enters) {
    for (int i = 0; i < kPlaces && place < 0; ++i)
      if (entries[i].score < score) place = i;
  }
  if (place >= 0) {
    // place <= vacated: the vacated entry itself scores below the new score.
    for (int i = vacated; i > place; --i) entries[i] = entries[i - 1];
    entries[place] = {score, NameCase(name)};
  }
}

}  // namespace

std::string ColourBulletinName(const std::string& bulletinFile) {
  // This host separates directories with "/" as well as "\".
  size_t slash = bulletinFile.find_last_of("\\/");
  size_t split = slash == std::string::npos ? 0 : slash + 1;
  std::string dir = bulletinFile.substr(0, split);
  std::string file = bulletinFile.substr(split);
  size_t point = file.find('.');
  if (point != std::string::npos) {
    // An eight-character base name loses its last character to the G.
    std::string base = point == 8 ? file.substr(0, 7) : file.substr(0, point);
    file = base + "G" + file.substr(point);
  } else if (file.size() < 8) {
    file += "G";
  } else {
    file = file.substr(0, 7) + "G";
  }
  return dir + file;
}

void LoadScores(std::string& scoreFile, std::string& bulletinFile,
                ScoreEntry entries[10]) {
  At(LocLoadScores);
  scoreFile = ScoreFileName();
  if (FileExists(scoreFile) && FileLength(scoreFile) < 10)
    DeleteFile(scoreFile);  // damaged: made afresh below
  std::vector<std::string> lines;
  if (FileExists(scoreFile)) {
    lines = ScoreLines(scoreFile);
    if (lines.empty() || !UsableBulletinName(lines[0])) {
      SetAside(scoreFile);
      lines.clear();
    }
  }
  if (lines.empty()) {
    lines = {ThisDoor().name + ".BLT"};
    for (int i = 0; i < kPlaces; ++i) lines.push_back("0,NO NAME");
    WriteLines(scoreFile, lines);
  }
  bulletinFile = lines[0];
  BulletinFile = bulletinFile;
  for (int i = 0; i < kPlaces; ++i) {
    size_t at = static_cast<size_t>(i) + 1;
    entries[i] = ParseEntry(at < lines.size() ? lines[at] : std::string());
  }
}

bool RecordScore(int32_t score) {
  At(LocRecordScore);
  // LoadScores reads the score file again under the lock (and makes a
  // damaged one afresh); WriteBulletins writes it with the bulletins, in the
  // order boards expect. The lines UpdateLines hands over stay as read, so it
  // writes nothing more itself.
  return UpdateLines(ScoreFileName(), [&](std::vector<std::string>&) {
    std::string scoreFile, bulletinFile;
    ScoreEntry entries[kPlaces];
    LoadScores(scoreFile, bulletinFile, entries);
    At(LocRecordScore);
    PlaceScore(entries, score, ListName(Caller().name));
    WriteBulletins(scoreFile, bulletinFile, entries);
  });
}

void WriteBulletins(const std::string& scoreFile,
                    const std::string& bulletinFile,
                    const ScoreEntry entries[10]) {
  At(LocWriteBulletins);
  const std::string colourFile = ColourBulletinName(bulletinFile);
  const std::string heading = ThisDoor().title + " Top Ten Scores";
  const std::string dateLine =
      "Last updated on " + DateText() + " at " + HourMinuteText();
  const int n = (80 - static_cast<int>(heading.size())) / 2;
  const int m = (80 - static_cast<int>(dateLine.size())) / 2;
  const std::string equals(79, '=');
  const std::string doubles = Sgr("[1;33;40m") + std::string(79, '\xCD');

  std::vector<std::string> plain = {Centring(heading.size()) + heading,
                                    Centring(dateLine.size()) + dateLine,
                                    equals};
  std::vector<std::string> colour = {
      Sgr("[1;37;40m") + Forward(n) + heading,
      Sgr("[1;32;40m") + Forward(m) + dateLine, doubles};
  std::vector<std::string> scores = {bulletinFile};
  for (int i = 0; i < kPlaces; ++i) {
    const ScoreEntry& e = entries[i];
    std::string entryText = " " + std::to_string(i + 1) + ". " + e.name;
    scores.push_back(NumberText(e.score) + "," + e.name);
    plain.push_back(PlainPlaceLine(entryText, i + 1, e.score));
    colour.push_back(ColourPlaceLine(entryText, i + 1, e.score));
  }
  plain.push_back(equals);
  colour.push_back(doubles);

  // Each file goes into place whole, in the order a board expects them.
  WriteLines(bulletinFile, plain);
  WriteLines(scoreFile, scores);
  WriteLines(colourFile, colour);
}

void AskTopTen(TopTenQuestion question) {
  At(LocAskTopTen);
  Clear();
  if (question == TopTenQuestion::Ask) {
    Show(std::string(16, ' ') + "Would you like to see the Top Ten List? [Y/n] > ",
         {.fg = Yellow, .row = 11, .col = 1});
    std::optional<std::string> answer =
        Ask({.promptFg = LightCyan, .echoFg = LightGreen, .autoReturn = true,
             .markup = true});
    At(LocAskTopTen);
    if (Upper(answer.value_or("")) == "N") return;
  }
  const std::string scoreFile = ScoreFileName();
  if (FileExists(scoreFile)) {
    if (FileLength(scoreFile) < 10) {
      DeleteFile(scoreFile);
      NewLines(2);
      Show("Sorry, couldn't find the Top Ten List!",
           {.fg = LightRed, .newLine = true, .centre = true, .beep = true});
      PressEnter();
      return;
    }
    std::vector<std::string> lines = ScoreLines(scoreFile);
    At(LocAskTopTen);
    if (lines.empty()) Fail(62, scoreFile + ": no bulletin name");
    if (!UsableBulletinName(lines[0])) {
      SetAside(scoreFile);  // the next game end makes it afresh
      NewLines(2);
      Show("Sorry, couldn't find the Top Ten List!",
           {.fg = LightRed, .newLine = true, .centre = true, .beep = true});
      PressEnter();
      return;
    }
    BulletinFile = lines[0];
  }
  Clear();
  At(LocAskTopTen);
  std::vector<std::string> lines = ReadLines(BulletinFile);
  static const int kColours[14] = {15, 10, 14, 12, 11, 11, 11,
                                   11, 11, 11, 11, 11, 11, 14};
  for (size_t i = 0; i < 14; ++i) {
    At(LocAskTopTen);
    if (i >= lines.size()) Fail(62, BulletinFile + ": short bulletin");
    Show(lines[i], {.fg = kColours[i], .newLine = true});
  }
  PressEnter();
}

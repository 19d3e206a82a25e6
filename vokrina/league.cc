/*
 * Carries one board's top ten into a league of boards and shows the merged result. Scores travel
 * as text payloads, one line a score with tabs between fields: ResultPayload makes a board's own
 * two-field lines, TablePayload merges the boards' payloads into three-field lines, and TableRows
 * reads those back. Both readers skip lines that do not parse and filter names again, so neither
 * relies on the sender's checks. LeagueBulletin lays the rows out for the two bulletin files and
 * for the screen.
 */
#include "vokrina/league.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <tuple>

#include "vokrina/locations.h"

using namespace vantrel;

const char kGameSettings[] = "VOKRINA.INI";

namespace {

constexpr size_t kPlayerRoom = 28;  // columns 15 to 42 beside " 1. "
constexpr size_t kBoardRoom = 20;   // columns 45 to 64
const char kEsc = '\x1b';

// A name from another board as the game keeps and shows it: printable
// ASCII only (no control bytes, no escape sequences, nothing a terminal or
// a bulletin reader could act on), blanks at the ends gone, at most room.
std::string TextOnly(const std::string& name, size_t room) {
  std::string out;
  for (char c : name)
    if (c >= 32 && c <= 126) out += c;
  // Trimming follows the filter because a dropped control byte can expose a blank at either end;
  // the cut below can do the same at its end, hence the second Trim. Tabs and line feeds are
  // dropped too, so a name cannot split a payload line.
  out = Trim(out);
  if (out.size() > room) out = Trim(out.substr(0, room));
  return out;
}

// Keeps empty fields: n tabs give n + 1 fields, and an empty line gives one empty field. Callers
// can therefore test for an exact count.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    size_t tab = line.find('\t', at);
    fields.push_back(
        line.substr(at, tab == std::string::npos ? tab : tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

// A score as a board sends it: 1 to 9 digits (scores are 10 a right answer).
bool Score(const std::string& text, int32_t& score) {
  // Nine digits at most is 999999999, which fits int32_t, and the digit check keeps std::stol from
  // throwing. A zero is refused only after score has been set, so score counts only when the
  // result is true.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  score = static_cast<int32_t>(std::stol(text));
  return score > 0;
}

// A final line feed adds no empty last line, but blank lines in between are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Best first; equal scores in name order, so any order of the boards'
// results gives one table.
void Rank(std::vector<LeagueRow>& rows) {
  // Negating the score puts high scores first while names still sort upwards; the 64-bit type
  // keeps the negation from overflowing.
  std::sort(rows.begin(), rows.end(),
            [](const LeagueRow& a, const LeagueRow& b) {
              return std::make_tuple(-int64_t{a.score}, a.player, a.board) <
                     std::make_tuple(-int64_t{b.score}, b.player, b.board);
            });
  if (rows.size() > 10) rows.resize(10);
}

std::string Centred(const std::string& text) {
  int n = (80 - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<size_t>(std::max(n, 0)), ' ') + text;
}

// Text that already reaches the column before the target gets one blank instead, so two fields
// never touch. A 28-character player ends in column 42, which leaves the board its place at 45.
std::string Padded(std::string text, size_t column) {
  // text starts in column 1; the next character goes to column.
  if (text.size() + 1 < column)
    text.resize(column - 1, ' ');
  else
    text += ' ';
  return text;
}

std::string RightAligned(int32_t score) {
  std::string digits = std::to_string(score);
  return digits.size() >= 10 ? digits
                             : std::string(10 - digits.size(), ' ') + digits;
}

std::string Sgr(const char* code) { return std::string(1, kEsc) + code; }

std::string MadeAt(int64_t time) {
  if (time <= 0) return "No league table has come in yet";
  std::time_t t = static_cast<std::time_t>(time);
  char text[40];
  std::strftime(text, sizeof text, "%m-%d-%Y at %H:%M", std::localtime(&t));
  return std::string("League table of ") + text;
}

}  // namespace

// Places without a positive score or a usable name are left out, so the payload may be empty. A
// score of 30 for Ann becomes "30", a tab, "Ann" and a line feed.
std::string ResultPayload(const ScoreEntry entries[10]) {
  std::string payload;
  for (int i = 0; i < 10; ++i) {
    const std::string name = TextOnly(entries[i].name, kPlayerRoom);
    if (entries[i].score <= 0 || name.empty()) continue;
    payload += std::to_string(entries[i].score) + "\t" + name + "\n";
  }
  return payload;
}

std::string TablePayload(const std::vector<LeagueNews>& results) {
  std::vector<LeagueRow> rows;
  for (const LeagueNews& board : results) {
    // The board's name comes from the news record, not from its payload, so a line there cannot
    // claim another board.
    const std::string boardName = TextOnly(board.boardName, kBoardRoom);
    int taken = 0;
    for (const std::string& line : Lines(board.payload)) {
      std::vector<std::string> f = Fields(line);
      LeagueRow row;
      if (f.size() != 2 || !Score(f[0], row.score)) continue;
      row.player = TextOnly(f[1], kPlayerRoom);
      row.board = boardName;
      // The order of the tests matters: a line without a usable name is not counted, and after ten
      // good lines the rest of this board's are ignored.
      if (row.player.empty() || ++taken > 10) continue;
      rows.push_back(row);
    }
  }
  Rank(rows);
  std::string payload;
  for (const LeagueRow& r : rows)
    payload +=
        std::to_string(r.score) + "\t" + r.board + "\t" + r.player + "\n";
  return payload;
}

std::vector<LeagueRow> TableRows(const std::string& payload) {
  std::vector<LeagueRow> rows;
  for (const std::string& line : Lines(payload)) {
    std::vector<std::string> f = Fields(line);
    LeagueRow row;
    if (f.size() != 3 || !Score(f[0], row.score)) continue;
    row.board = TextOnly(f[1], kBoardRoom);
    row.player = TextOnly(f[2], kPlayerRoom);
    if (!row.player.empty()) rows.push_back(row);
  }
  // Ranking again means callers get at most ten rows, best first, whatever order the payload had.
  Rank(rows);
  return rows;
}

// Returns 14 lines however few rows there are: three of heading, ten places and the closing rule.
// Places without a row show just their number.
std::vector<std::string> LeagueBulletin(const std::vector<LeagueRow>& rows,
                                        int64_t time, bool colour) {
  const std::string heading = "VOKRINA League Top Ten";
  const std::string rule = colour ? Sgr("[1;33;40m") + std::string(79, '\xCD')
                                  : std::string(79, '=');
  std::vector<std::string> lines = {
      (colour ? Sgr("[1;37;40m") : "") + Centred(heading),
      (colour ? Sgr("[1;32;40m") : "") + Centred(MadeAt(time)), rule};
  for (size_t i = 0; i < 10; ++i) {
    // One blank fewer before 10 keeps the points of all ten numbers in column 13.
    std::string line(i == 9 ? 9 : 10, ' ');
    line += " " + std::to_string(i + 1) + ".";
    if (i < rows.size()) {
      const LeagueRow& r = rows[i];
      line = Padded(line + " " + r.player, 45) + r.board;
      line = Padded(line, 67) + RightAligned(r.score);
    }
    // The colour code goes on last, since Padded would count its bytes as columns.
    if (colour) line = Sgr(i == 0 ? "[1;31;40m" : "[1;36;40m") + line;
    lines.push_back(line);
  }
  lines.push_back(rule);
  if (colour) lines.back() += Sgr("[0m");
  return lines;
}

void WriteLeagueBulletins(const Settings& settings, const LeagueNews& table) {
  const std::vector<LeagueRow> rows = TableRows(table.payload);
  WriteLines(settings.Text("league", "bulletin", "LEAGUE.BLT"),
             LeagueBulletin(rows, table.time, false));
  WriteLines(settings.Text("league", "ansi_bulletin", "LEAGUE.ANS"),
             LeagueBulletin(rows, table.time, true));
}

const League& VokrinaLeague() {
  static const League league = {
      .settings = kGameSettings,
      .table = TablePayload,
      .published =
          [](const LeagueNews& table) {
            // Settings are read afresh at each publication, as the callback is handed only the
            // table.
            WriteLeagueBulletins(ReadSettings(kGameSettings), table);
          },
  };
  return league;
}

void RecordLeagueResult(const Settings& settings) {
  if (!LeagueSet(settings)) return;
  At(LocLeague);
  // Under the top ten's own lock, so that of two game ends the later
  // standings are recorded last.
  FileLock lock(Trim(ThisDoor().name) + ".LCK");
  // LoadScores needs both file names, but only the entries are used here. The lock is held until
  // the function returns, so it covers the recording as well as the loading.
  std::string scoreFile, bulletinFile;
  ScoreEntry entries[10];
  LoadScores(scoreFile, bulletinFile, entries);
  At(LocLeague);
  LeagueRecord(settings, ResultPayload(entries));
}

void ShowLeagueTopTen(const Settings& settings) {
  if (!LeagueSet(settings)) return;
  At(LocLeague);
  std::optional<LeagueNews> table = LeagueTable(settings);
  std::vector<LeagueRow> rows =
      table ? TableRows(table->payload) : std::vector<LeagueRow>{};
  // With no table yet, time 0 selects the "No league table" line above ten empty places. The plain
  // form is used because Show sets the colours itself.
  std::vector<std::string> lines =
      LeagueBulletin(rows, table ? table->time : 0, false);
  Clear();
  // One colour for each line of LeagueBulletin, by index; a change in its line count must be
  // matched here, or the loop reads past the array.
  static const int kColours[14] = {15, 10, 14, 12, 11, 11, 11,
                                   11, 11, 11, 11, 11, 11, 14};
  for (size_t i = 0; i < lines.size(); ++i)
    Show(lines[i], {.fg = kColours[i], .newLine = true});
  PressEnter();
}

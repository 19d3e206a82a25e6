// The game's part in league play: the board's top ten as its result, the
// league's top ten made from every board's result, the league bulletins and
// the league's top ten shown after the local one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/bltsubs.h"

// The settings file the [league] section is in.
extern const char kGameSettings[];

struct LeagueRow {
  int32_t score = 0;
  std::string player, board;
};

// The board's result: its top ten, "score<TAB>name" lines (empty places
// left out).
std::string ResultPayload(const ScoreEntry entries[10]);
// The league's top ten from each board's newest result:
// "score<TAB>board<TAB>player" lines, best first.
std::string TablePayload(const std::vector<vantrel::LeagueNews>& results);
// A table's rows, as text only (at most ten, damaged lines left out).
std::vector<LeagueRow> TableRows(const std::string& payload);
// The fourteen lines of the plain league bulletin (and, with colour, of the
// ANSI one) for a table made at time (seconds since 1970; 0: none yet).
std::vector<std::string> LeagueBulletin(const std::vector<LeagueRow>& rows,
                                        int64_t time, bool colour);
// Writes both league bulletins, named by the settings.
void WriteLeagueBulletins(const vantrel::Settings& settings,
                          const vantrel::LeagueNews& table);
// The commands and hooks of Vokrina's league.
const vantrel::League& VokrinaLeague();

// At the game's end, with a league set: the board's result into the
// league's spool, then the league's top ten shown.
void RecordLeagueResult(const vantrel::Settings& settings);
void ShowLeagueTopTen(const vantrel::Settings& settings);

// The league channel: a door's results travel to the league's coordinator
// and its table back to every member through the board's own mailer, as
// signed packet files attached in a Binkley-style outbound.
//
// A visit only records the board's newest result in the spool directory
// (Record); the sysop's cron and the mailer's hook run the rest:
//   keygen  the board's key pair and the public line for the coordinator;
//   out     signs what waits, attaches it in the outbound (flow files);
//   in      verifies and merges received packets, removes what it took and
//           moves what it refused to bad/ beside it, with the reason logged.
// The coordinator makes the league's table from every member's newest
// result (the door's table hook) and sends it to every member; each board
// hands the newest table to the door (its published hook: the bulletins).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/league/ledger.h"

namespace vantrel::detail {

namespace league {

// The [league] settings, as the door's settings file gives them.
struct Config {
  std::string league;              // the league's name; "" no league
  std::string address;             // this board, ZONE:NET/NODE
  std::string coordinator;         // the board that merges
  std::string outbound;            // the mailer's outbound directory
  std::string inbound;             // the mailer's (secure) inbound
  std::string members;             // the members file
  std::string key = "LEAGUE.KEY";  // this board's secret key
  std::string board;               // this board's name for the public line
  std::string spool = "LEAGUE";    // the channel's own state
  std::string log = "LEAGUE.LOG";  // what in and out did
  std::string settingsName = "the settings file";  // for messages
};

// One board's newest packet of a kind, as merged.
struct News {
  std::string board;      // "2:250/1"
  std::string boardName;  // its name in the members list ("" if none)
  int64_t sequence = 0;
  int64_t time = 0;
  std::string payload;
};

struct Hooks {
  // On the coordinator: the table's payload from each member's newest
  // result (the coordinator's own among them).
  std::function<std::string(const std::vector<News>& results)> table;
  // On every board, after a new table: the door's bulletins.
  std::function<void(const News& table)> published;
};

int KeyGen(const Config& config, std::string& out, std::string& err);
int SendOut(const Config& config, const Hooks& hooks, std::string& out,
            std::string& err);
int TakeIn(const Config& config, const Hooks& hooks,
           const std::vector<std::string>& files, std::string& out,
           std::string& err);

// In a visit: the board's newest result for the next out (one waiting is
// replaced). False with error when the spool cannot be written.
bool Record(const Config& config, const std::string& payload,
            std::string& error);
// In a visit: the newest table merged (nullopt before the first).
std::optional<News> NewestTable(const Config& config);

}  // namespace league

}  // namespace vantrel::detail

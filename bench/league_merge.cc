// The league's merge and the game's share of it, timed in one process:
//   league_merge merge       10,000 packets (100 boards, 100 results each)
//                            merged in a shuffled order, and the table
//   league_merge write DIR   the same packets as files in DIR/in, with the
//                            members list and a coordinator's VOKRINA.INI
//   league_merge gameend DIR the time a result adds to the game's end
//                            (settings read, the board's top ten loaded,
//                            the result written to the spool)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/league/ledger.h"
#include "vantrel/league/packet.h"
#include "vantrel/testing/seam.h"
#include "vokrina/bltsubs.h"
#include "vokrina/league.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBoards = 100, kResults = 100;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Packets {
  league::Role role;
  std::vector<std::string> bytes;
  std::string members;
};

// Board b's n-th result: its top ten after n games (scores rising).
std::string Standings(int board, int n) {
  std::string payload;
  for (int p = 0; p < 10; ++p)
    payload += std::to_string(10 * (n + ((board * 31 + p * 17) % 50))) +
               "\tPlayer " + std::to_string(board) + "-" + std::to_string(p) +
               "\n";
  return payload;
}

Packets Make() {
  Packets out;
  out.role.league = "BENCH";
  out.role.self = out.role.coordinator = *league::ParseAddress("2:250/1");
  for (int b = 0; b < kBoards; ++b) {
    league::KeyPair keys = league::MakeKeyPair();
    league::Address a{2, 250, b + 1, 0};
    out.role.members.push_back(
        {a, keys.publicKey, "Board " + std::to_string(b)});
    out.members += league::AddressText(a) + " " +
                   league::KeyText(keys.publicKey) + " Board " +
                   std::to_string(b) + "\n";
    for (int n = 1; n <= kResults; ++n)
      out.bytes.push_back(
          league::EncodePacket({"BENCH", a, league::Kind::Result, n,
                                1767225600 + n, Standings(b, n)},
                               keys.secretKey));
  }
  std::shuffle(out.bytes.begin(), out.bytes.end(), std::mt19937(1));
  return out;
}

// Merges the packets in the given order: the time, and how many went in.
double Timed(const Packets& p, const std::vector<std::string>& order,
             int& merged, league::Ledger& ledger) {
  auto start = Clock::now();
  merged = 0;
  for (const std::string& bytes : order)
    merged += league::Merge(ledger, p.role, bytes) == league::Refusal::None;
  return Seconds(start);
}

int Merge() {
  Packets p = Make();
  // Each board's packets in the order it made them: every one goes in, so
  // every signature is checked (the most work a merge can have).
  std::vector<std::string> rising = p.bytes;
  std::stable_sort(rising.begin(), rising.end(),
                   [](const std::string& a, const std::string& b) {
                     league::Decoded da, db;
                     league::DecodePacket(a, da);
                     league::DecodePacket(b, db);
                     return da.packet.sequence < db.packet.sequence;
                   });
  for (const auto* order : {&p.bytes, &rising}) {
    league::Ledger ledger;
    int merged = 0;
    double s = Timed(p, *order, merged, ledger);
    std::printf(
        "   merge one by one, %s: %zu packets (%d boards x %d results) in %.3f "
        "s "
        "(%.1f us each; %d went in)\n",
        order == &rising ? "each board's in the order made" : "shuffled",
        order->size(), kBoards, kResults, s,
        s * 1e6 / static_cast<double>(order->size()), merged);
    league::Ledger batch;
    auto start = Clock::now();
    std::vector<league::Merged> outcomes =
        league::MergeAll(batch, p.role, *order);
    double b = Seconds(start);
    std::printf(
        "   merge all at once (as --league-in does), %s: %.3f s (%zu went "
        "in)\n",
        order == &rising ? "each board's in the order made" : "shuffled", b,
        static_cast<size_t>(std::count_if(
            outcomes.begin(), outcomes.end(), [](const league::Merged& m) {
              return m.refusal == league::Refusal::None;
            })));
    if (league::LedgerText(batch) != league::LedgerText(ledger))
      std::printf("   (the two ledgers differ!)\n");
    if (order != &rising) continue;
    start = Clock::now();
    std::vector<vantrel::LeagueNews> results;
    for (const auto& [key, packet] : ledger)
      results.push_back({league::AddressText(packet.board), "Board",
                         packet.sequence, packet.time, packet.payload});
    std::string table = TablePayload(results);
    std::printf("   table: the top ten of %zu boards' results in %.3f ms\n",
                results.size(), Seconds(start) * 1e3);
  }
  return 0;
}

int Write(const std::string& dir) {
  namespace fs = std::filesystem;
  Packets p = Make();
  fs::create_directories(fs::path(dir) / "in");
  fs::create_directories(fs::path(dir) / "out");
  std::ofstream(fs::path(dir) / "LEAGUE.MEM") << p.members;
  std::ofstream(fs::path(dir) / "VOKRINA.INI")
      << "[league]\nleague = BENCH\naddress = 2:250/1\ncoordinator = 2:250/1\n"
         "members = LEAGUE.MEM\noutbound = out\ninbound = in\n";
  for (size_t i = 0; i < p.bytes.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%08zx.vkl", i);
    std::ofstream(fs::path(dir) / "in" / name, std::ios::binary) << p.bytes[i];
  }
  return 0;
}

int GameEnd(const std::string& dir) {
  std::filesystem::current_path(dir);
  std::ofstream("VOKRINA.INI")
      << "[league]\nleague = BENCH\naddress = 2:250/2\ncoordinator = 2:250/1\n";
  static FakeHost host;
  InstallFakeHost(host);
  TheDoor().name = "VOKRINA";
  TheDoor().title = "VOKRINA";
  Session.UserName = "Bench Caller";
  RecordScore(120);  // the score file and bulletins the game end has anyway
  // As at a game's end: the local top ten (three files written and
  // synced), then the league's share (the settings read, the top ten
  // loaded, the result into the spool). Alone, and after the top ten, in
  // turns, so both see the same disk.
  const int rounds = 300;
  double alone = 0, after = 0, local = 0;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    vantrel::Settings quiet = vantrel::ReadSettings(kGameSettings);
    RecordLeagueResult(quiet);
    alone += Seconds(start);
    start = Clock::now();
    RecordScore(120);
    local += Seconds(start);
    start = Clock::now();
    vantrel::Settings ini = vantrel::ReadSettings(kGameSettings);
    RecordLeagueResult(ini);
    after += Seconds(start);
  }
  double added = after / rounds;
  alone /= rounds;
  local /= rounds;
  std::printf(
      "   game end: the league adds %.1f us right after the local top ten "
      "(%.1f us on a quiet disk); the local top ten itself takes %.1f us; "
      "mean of %d\n",
      added * 1e6, alone * 1e6, local * 1e6, rounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "merge") return Merge();
  if (mode == "write" && argc > 2) return Write(argv[2]);
  if (mode == "gameend" && argc > 2) return GameEnd(argv[2]);
  std::fprintf(stderr, "usage: league_merge merge | write DIR | gameend DIR\n");
  return 2;
}

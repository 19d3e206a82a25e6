// The league's members and what this board has merged from them.
//
// The ledger keeps, for each board and kind, the newest packet merged: a
// packet whose number is not above the one kept changes nothing, so merging
// the same packets twice or in any order leaves the same ledger (at one
// number, the packet with the later time, then the greater payload, wins).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/league/address.h"
#include "vantrel/league/packet.h"

namespace vantrel::detail {

namespace league {

struct Member {
  Address address;
  std::string publicKey;  // raw, 32 bytes
  std::string name;       // the board's name in the league's tables
};

// The members file: one board a line, "ZONE:NET/NODE PUBLIC-KEY NAME",
// blank lines and lines starting with # or ; left out. A line that is none
// of these is named in problems ("MEMBERS line 3: ...") and left out; so is
// a second line for one address.
std::vector<Member> ParseMembers(const std::string& text,
                                 const std::string& fileName,
                                 std::vector<std::string>& problems);
const Member* FindMember(const std::vector<Member>& members, const Address& a);

// Who this board is in the league.
struct Role {
  std::string league;
  Address self;
  Address coordinator;
  std::vector<Member> members;
  bool Coordinating() const { return self == coordinator; }
};

using LedgerKey = std::pair<Address, Kind>;
using Ledger = std::map<LedgerKey, Packet>;

// Checks a packet's bytes for this board and merges it into the ledger:
// Refusal::None when it went in (merged then holds it), else why not; a
// refused packet changes nothing. The coordinator takes results from its
// members; a member takes tables from the coordinator. The signature is
// checked last, so a replayed or older copy is refused as such even when
// it was tampered with.
Refusal Merge(Ledger& ledger, const Role& role, const std::string& bytes,
              Packet* merged = nullptr);
// The same for many packets at once, each one's outcome in its place (the
// packet as far as it could be read): the ledger ends as merging them one
// by one in any order leaves it, but of a board's packets only the newest
// whose signature holds is checked and merged.
struct Merged {
  Refusal refusal = Refusal::None;
  Packet packet;
};
std::vector<Merged> MergeAll(Ledger& ledger, const Role& role,
                             const std::vector<std::string>& batch);
// A packet this board made itself (already signed by it), into its own
// ledger without the round trip.
Refusal MergeOwn(Ledger& ledger, const Packet& packet);

// The ledger as stored between runs, and back (false: damaged).
std::string LedgerText(const Ledger& ledger);
bool ParseLedger(const std::string& text, Ledger& ledger);

}  // namespace league

}  // namespace vantrel::detail

/*
 * Reads the members list and keeps one packet for each board and kind, printed as text and read
 * back between runs. A received packet goes through Check (decoding, league, membership, kind),
 * then Take, which asks Newer before it tests the signature, then Place, which writes it. Merge
 * does this for one packet; MergeAll groups a batch first, so that once one packet goes in, the
 * older copies cost no signature test. MergeOwn goes straight to Place. All state is in the
 * caller's Ledger, and member pointers point into the caller's Role.
 */
#include "vantrel/league/ledger.h"

#include <algorithm>
#include <sstream>
#include <tuple>

namespace vantrel::detail {

namespace league {

namespace {

// Splits at runs of blanks and tabs into no more than most words. The last takes the rest of the
// line with its inner blanks: with most 3, "2:250/1 KEY The Hub" ends in the word "The Hub". Fewer
// words give a shorter vector, so callers must look at its size.
std::vector<std::string> Words(const std::string& line, size_t most) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size() && words.size() + 1 < most) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t end = line.find_first_of(" \t", at);
    if (at < line.size()) words.push_back(line.substr(at, end - at));
    at = end == std::string::npos ? line.size() : end;
  }
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (at < line.size()) {
    // line[at] is not a blank here, so last is found and is not before at.
    size_t last = line.find_last_not_of(" \t");
    words.push_back(line.substr(at, last + 1 - at));
  }
  return words;
}

// Whether b should replace a, both of one board and kind at one number.
bool Later(const Packet& a, const Packet& b) {
  // Strictly greater: an identical packet is not later, which makes a second copy AlreadyMerged.
  // League and signature play no part.
  return std::tie(b.time, b.payload) > std::tie(a.time, a.payload);
}

// Whether p would replace what the ledger keeps for its board and kind.
Refusal Newer(const Ledger& ledger, const Packet& p) {
  auto it = ledger.find({p.board, p.kind});
  if (it == ledger.end()) return Refusal::None;
  const Packet& kept = it->second;
  if (p.sequence < kept.sequence) return Refusal::Older;
  // At one number the order of time, then payload, decides, not the order of arrival; otherwise
  // two boards fed the same packets could end with different ledgers.
  if (p.sequence == kept.sequence && !Later(kept, p))
    return Refusal::AlreadyMerged;
  return Refusal::None;
}

// The merging paths write the ledger only here, behind Newer, so a kept entry can't be replaced by
// an older one.
Refusal Place(Ledger& ledger, const Packet& p) {
  Refusal refusal = Newer(ledger, p);
  if (refusal == Refusal::None) ledger[{p.board, p.kind}] = p;
  return refusal;
}

}  // namespace

std::vector<Member> ParseMembers(const std::string& text,
                                 const std::string& fileName,
                                 std::vector<std::string>& problems) {
  std::vector<Member> members;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before any line is skipped, so the number in a problem is the line's place in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where =
        fileName + " line " + std::to_string(number) + ": ";
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#' || line[first] == ';')
      continue;
    std::vector<std::string> words = Words(line, 3);
    auto address = words.empty() ? std::nullopt : ParseAddress(words[0]);
    if (!address) {
      problems.push_back(where + "not a board address");
      continue;
    }
    // A missing key and one of the wrong length or alphabet both come out as "", and so share the
    // refusal below.
    std::string key =
        words.size() > 1 ? KeyFromText(words[1], kPublicKeySize) : "";
    if (key.empty()) {
      problems.push_back(where + "not a public key");
      continue;
    }
    // The first good line for an address wins. As this comes after the key test, a line with a bad
    // key does not take up its address.
    if (FindMember(members, *address)) {
      problems.push_back(where + AddressText(*address) + " is listed twice");
      continue;
    }
    std::string name = words.size() > 2 ? Clean(words[2]) : "";
    // Clean lets tabs through, and the third word may hold them inside the name.
    for (char& c : name)
      if (c == '\t' || c == '\n') c = ' ';
    // Reached both when no name was given and when Clean removed all of it.
    if (name.empty()) name = AddressText(*address);
    members.push_back({*address, key, name});
  }
  return members;
}

// The result points into members and holds only until that vector changes or goes away.
const Member* FindMember(const std::vector<Member>& members, const Address& a) {
  for (const Member& m : members)
    if (m.address == a) return &m;
  return nullptr;
}

namespace {

// Everything but the signature and the ledger: the packet decoded, and
// whether this board takes such a packet from that board.
Refusal Check(const Role& role, const std::string& bytes, Decoded& d,
              const Member*& member) {
  Refusal refusal = DecodePacket(bytes, d);
  if (refusal != Refusal::None) return refusal;
  const Packet& p = d.packet;
  if (p.league != role.league) return Refusal::WrongLeague;
  // The address only claims who sent the packet; Take later tests that claim against this member's
  // key.
  member = FindMember(role.members, p.board);
  if (!member) return Refusal::NotMember;
  // A coordinator takes a result from any listed board, itself included. Elsewhere, being a member
  // is not enough: the table must name the coordinator as its board.
  bool wanted = role.Coordinating()
                    ? p.kind == Kind::Result
                    : p.kind == Kind::Table && p.board == role.coordinator;
  return wanted ? Refusal::None : Refusal::WrongKind;
}

// What would change nothing is refused before the signature is checked
// (the check is most of a merge's time): only a packet that goes in needs
// it.
Refusal Take(Ledger& ledger, const Decoded& d, const Member& member) {
  Refusal refusal = Newer(ledger, d.packet);
  if (refusal != Refusal::None) return refusal;
  if (!VerifyPacket(d, member.publicKey)) return Refusal::BadSignature;
  return Place(ledger, d.packet);
}

}  // namespace

Refusal Merge(Ledger& ledger, const Role& role, const std::string& bytes,
              Packet* merged) {
  Decoded d;
  // Check sets this whenever it returns None, which is what allows *member below.
  const Member* member = nullptr;
  Refusal refusal = Check(role, bytes, d, member);
  if (refusal != Refusal::None) return refusal;
  refusal = Take(ledger, d, *member);
  if (refusal == Refusal::None && merged) *merged = d.packet;
  return refusal;
}

std::vector<Merged> MergeAll(Ledger& ledger, const Role& role,
                             const std::vector<std::string>& batch) {
  std::vector<Merged> out(batch.size());
  std::vector<Decoded> decoded(batch.size());
  std::vector<const Member*> members(batch.size(), nullptr);
  // Indices into batch, not packets, so that each outcome can go back to its sender's place after
  // sorting.
  std::map<LedgerKey, std::vector<size_t>> boards;
  for (size_t i = 0; i < batch.size(); ++i) {
    out[i].refusal = Check(role, batch[i], decoded[i], members[i]);
    if (out[i].refusal == Refusal::None)
      boards[{decoded[i].packet.board, decoded[i].packet.kind}].push_back(i);
  }
  // Each board's packets newest first: the first whose signature holds
  // goes in, and the rest are older than it (or it again).
  for (auto& [key, indices] : boards) {
    // The swapped operands sort downwards. Numbers 7, 9, 8, 8 are tried as 9, 8, 8, 7: if 9 has a
    // bad signature, the first 8 goes in, the second is AlreadyMerged and 7 is Older. The stable
    // sort lets the earlier of two equal packets win.
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
      const Packet& pa = decoded[a].packet;
      const Packet& pb = decoded[b].packet;
      return std::tie(pb.sequence, pb.time, pb.payload) <
             std::tie(pa.sequence, pa.time, pa.payload);
    });
    for (size_t i : indices)
      out[i].refusal = Take(ledger, decoded[i], *members[i]);
  }
  for (size_t i = 0; i < batch.size(); ++i) out[i].packet = decoded[i].packet;
  return out;
}

// Cleans the payload as EncodePacket does, so a signed copy of this packet coming back compares
// equal to the kept one.
Refusal MergeOwn(Ledger& ledger, const Packet& packet) {
  Packet p = packet;
  p.payload = Clean(p.payload);
  return Place(ledger, p);
}

// Entries come in the map's order, so equal ledgers print the same text. The payload's size goes
// before it because the payload may hold line feeds itself.
std::string LedgerText(const Ledger& ledger) {
  std::string text;
  for (const auto& [key, p] : ledger) {
    text += "entry " + AddressText(p.board) + " " + KindText(p.kind) + " " +
            std::to_string(p.sequence) + " " + std::to_string(p.time) + " " +
            std::to_string(p.payload.size()) + "\n" + p.payload + "\n";
  }
  return text;
}

// Empty text is a valid empty ledger. On false, the entries read before the damage are still in
// ledger, so look at the result before using it.
bool ParseLedger(const std::string& text, Ledger& ledger) {
  ledger.clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    std::istringstream head(text.substr(at, end - at));
    std::string word, board, kind;
    Packet p;
    size_t size = 0;
    if (!(head >> word >> board >> kind >> p.sequence >> p.time >> size) ||
        word != "entry" || (kind != "result" && kind != "table"))
      return false;
    auto address = ParseAddress(board);
    if (!address) return false;
    p.board = *address;
    p.kind = kind == "table" ? Kind::Table : Kind::Result;
    at = end + 1;
    // at is at most text.size() here, so the subtraction can't wrap, and a huge size is refused
    // before it is added to at.
    if (size > text.size() - at || at + size >= text.size() + 1) return false;
    p.payload = Clean(text.substr(at, size));
    // Moves by the stored size, not by the length Clean left.
    at += size;
    if (at >= text.size() || text[at] != '\n') return false;
    ++at;
    // Entries are taken as they stand, without Newer: of two for one board and kind, the later in
    // the text stays.
    ledger[{p.board, p.kind}] = p;
  }
  return true;
}

}  // namespace league

}  // namespace vantrel::detail

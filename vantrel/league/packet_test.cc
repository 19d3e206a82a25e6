// League packets and the merge: the round trip, every refusal, tampered
// bytes, replays and reordering.
#include "vantrel/league/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vantrel/league/address.h"
#include "vantrel/league/ledger.h"

using namespace vantrel::detail;

namespace vantrel::detail::league {
namespace {

// Dereferences without a test, so it takes only texts that ParseAddress accepts.
Address At(const std::string& text) { return *ParseAddress(text); }

// A coordinator (2:250/1) with two members; each test signs as one of them.
struct LeagueFixture : ::testing::Test {
  // googletest builds the fixture anew for each test, so keys differ from test to test and no
  // signature can be written into an expectation. stranger is in no members list.
  KeyPair coordinator = MakeKeyPair(), alpha = MakeKeyPair(),
          beta = MakeKeyPair(), stranger = MakeKeyPair();
  // The same league seen from two boards: hub has itself as coordinator and takes results, member
  // is 2:250/2 and takes tables.
  Role hub, member;

  LeagueFixture() {
    std::vector<Member> members = {
        {At("2:250/1"), coordinator.publicKey, "Hub"},
        {At("2:250/2"), alpha.publicKey, "Alpha"},
        {At("2:250/3"), beta.publicKey, "Beta"}};
    hub = {"VOKRINA", At("2:250/1"), At("2:250/1"), members};
    member = {"VOKRINA", At("2:250/2"), At("2:250/1"), members};
  }

  // The time rises with the number, so a higher number is also later. Two packets of one number
  // get the same time, which leaves the payload to decide between them.
  static Packet Result(const std::string& board, int64_t seq,
                       const std::string& payload = "120\tJoe\n") {
    return {"VOKRINA", At(board), Kind::Result, seq, 1767225600 + seq, payload};
  }
};

TEST_F(LeagueFixture, PacketRoundTrip) {
  // The payload is 14 + 7 = 21 bytes, counting tabs and line feeds, which is the "size 21"
  // expected below.
  Packet p = Result("2:250/2", 7, "120\tJoe Smith\n90\tAnn\n");
  std::string bytes = EncodePacket(p, alpha.secretKey);
  // rfind from position 0 finds only a match at the very start, so this compares the prefix and
  // leaves out the signature.
  EXPECT_EQ(bytes.rfind("VANTREL LEAGUE 1\nleague VOKRINA\nboard 2:250/2\n"
                        "kind result\nseq 7\ntime 1767225607\nsize 21\n\n"
                        "120\tJoe Smith\n90\tAnn\nsig ",
                        0),
            0u);
  Decoded d;
  ASSERT_EQ(DecodePacket(bytes, d), Refusal::None);
  EXPECT_TRUE(VerifyPacket(d, alpha.publicKey));
  // Another member's key must fail, though the packet decodes without fault.
  EXPECT_FALSE(VerifyPacket(d, beta.publicKey));
  EXPECT_EQ(d.packet.payload, p.payload);
  EXPECT_EQ(d.packet.sequence, 7);
  EXPECT_EQ(d.packet.board, p.board);

  Ledger ledger;
  Packet merged;
  ASSERT_EQ(Merge(ledger, hub, bytes, &merged), Refusal::None);
  EXPECT_EQ(merged.payload, p.payload);
  EXPECT_EQ(ledger.size(), 1u);
}

// ESC, BEL, the byte 0x9b and the carriage return go; the printable rest of each sequence stays as
// plain text. The literal is split after \x9b because the "1" would otherwise be read as part of
// the hex escape.
TEST_F(LeagueFixture, PayloadGoesCleaned) {
  // What the door hands in loses what a screen or bulletin could act on.
  Packet p = Result("2:250/2", 1,
                    "50\t\x1b[2JEve\x07\x9b"
                    "1m\r\n");
  Decoded d;
  ASSERT_EQ(DecodePacket(EncodePacket(p, alpha.secretKey), d), Refusal::None);
  EXPECT_EQ(d.packet.payload, "50\t[2JEve1m\n");
}

// The packet with its first from replaced (refused before any signature
// check, so it need not be signed again).
std::string Replaced(std::string bytes, const std::string& from,
                     const std::string& to) {
  // from must be in bytes: if it is not, find gives npos and replace throws.
  return bytes.replace(bytes.find(from), from.size(), to);
}

// Each packet is sound up to the step meant to refuse it, so the expected values also fix the
// order of the tests in DecodePacket, Check and Take.
TEST_F(LeagueFixture, Refusals) {
  const std::string good = EncodePacket(Result("2:250/2", 5), alpha.secretKey);
  Packet table = Result("2:250/2", 9);
  // Signed with the right key by a listed member, so only its kind is wrong for the hub.
  table.kind = Kind::Table;
  Packet other = Result("2:250/2", 5);
  other.league = "OTHERLEAGUE";
  Packet unlisted = Result("2:250/9", 5);
  Packet badName = Result("2:250/2", 5);
  badName.league = "VOK/../RINA";
  std::string tampered = good;
  // Makes "120" into "920": same size and still plain text, so nothing before the signature test
  // can notice.
  tampered[tampered.find("120")] = '9';
  // EncodePacket sets no upper limit, so it can build the 70000-byte payload that DecodePacket
  // must turn away.
  std::string huge = EncodePacket(Result("2:250/2", 5, std::string(70000, 'x')),
                                  alpha.secretKey);
  std::string dirty = good;
  // Seven characters for seven, so the size still fits and decoding gets as far as the plain text
  // test.
  dirty.replace(dirty.find("120\tJoe"), 7, "120\tJ\x1bo");

  struct Case {
    const char* what;
    std::string bytes;
    Refusal expected;
  } cases[] = {
      {"oversized", huge, Refusal::Oversized},
      {"not a packet", "PK\x03\x04 a zip file", Refusal::NotPacket},
      {"empty file", "", Refusal::NotPacket},
      {"future version", "VANTREL LEAGUE 2" + good.substr(good.find('\n')),
       Refusal::Version},
      {"cut short", good.substr(0, good.size() / 2), Refusal::Damaged},
      {"header out of order",
       Replaced(good, "kind result\nseq 5\n", "seq 5\nkind result\n"),
       Refusal::Damaged},
      {"size past the end", Replaced(good, "size 8", "size 800"),
       Refusal::Damaged},
      {"bytes after the signature", good + "x", Refusal::Damaged},
      {"sequence zero", EncodePacket(Result("2:250/2", 0), alpha.secretKey),
       Refusal::Damaged},
      {"league name with a path", EncodePacket(badName, alpha.secretKey),
       Refusal::NotPlainText},
      {"control bytes in the payload", dirty, Refusal::NotPlainText},
      {"other league", EncodePacket(other, alpha.secretKey),
       Refusal::WrongLeague},
      {"board not a member", EncodePacket(unlisted, stranger.secretKey),
       Refusal::NotMember},
      {"signed with another key",
       EncodePacket(Result("2:250/2", 5), beta.secretKey),
       Refusal::BadSignature},
      {"payload changed after signing", tampered, Refusal::BadSignature},
      {"a table sent to the coordinator", EncodePacket(table, alpha.secretKey),
       Refusal::WrongKind},
  };
  for (const Case& c : cases) {
    // A new ledger for each case, so that no outcome can come from a packet merged earlier.
    Ledger ledger;
    EXPECT_EQ(Merge(ledger, hub, c.bytes), c.expected) << c.what;
    EXPECT_TRUE(ledger.empty()) << c.what;
  }
}

TEST_F(LeagueFixture, MembersTakeTablesFromTheCoordinatorOnly) {
  Packet table = Result("2:250/1", 3, "120\tAlpha\tJoe\n");
  table.kind = Kind::Table;
  // Properly signed by beta, a listed member, so the refusal rests only on beta not being the
  // coordinator.
  Packet fakeTable = Result("2:250/3", 4);
  fakeTable.kind = Kind::Table;
  Ledger ledger;
  EXPECT_EQ(Merge(ledger, member, EncodePacket(fakeTable, beta.secretKey)),
            Refusal::WrongKind);
  // A result is refused by a board that is not the coordinator, even from a fellow member.
  EXPECT_EQ(
      Merge(ledger, member, EncodePacket(Result("2:250/3", 4), beta.secretKey)),
      Refusal::WrongKind);
  EXPECT_EQ(Merge(ledger, member, EncodePacket(table, coordinator.secretKey)),
            Refusal::None);
  // The same ledger went through all three calls, so one entry shows that the refused two left
  // nothing behind.
  EXPECT_EQ(ledger.size(), 1u);
}

TEST_F(LeagueFixture, EveryTamperedByteIsRefused) {
  const std::string good = EncodePacket(Result("2:250/2", 5), alpha.secretKey);
  for (size_t i = 0; i < good.size(); ++i) {
    // 0x01 turns a digit or letter into a neighbour (number 5 becomes 4), 0x20 changes a letter's
    // case, and 0x80 leaves ASCII, which the base64 reader must not overlook.
    for (int bit : {0x01, 0x20, 0x80}) {
      std::string bytes = good;
      bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(bit));
      Ledger ledger;
      // Only asks that it is refused, since the reason depends on which byte was changed: header,
      // payload or signature.
      EXPECT_NE(Merge(ledger, hub, bytes), Refusal::None)
          << "byte " << i << " bit " << int(bit);
      EXPECT_TRUE(ledger.empty());
    }
  }
}

TEST_F(LeagueFixture, ReplayedAndOlderPacketsChangeNothing) {
  const std::string first =
      EncodePacket(Result("2:250/2", 5, "10\tA\n"), alpha.secretKey);
  const std::string second =
      EncodePacket(Result("2:250/2", 6, "20\tA\n"), alpha.secretKey);
  Ledger ledger;
  ASSERT_EQ(Merge(ledger, hub, first), Refusal::None);
  EXPECT_EQ(Merge(ledger, hub, first), Refusal::AlreadyMerged);
  ASSERT_EQ(Merge(ledger, hub, second), Refusal::None);
  // The whole ledger as text, to show below that the refused copies changed no field of it.
  const std::string after = LedgerText(ledger);
  // Number 5 is below the kept 6, so it is Older; the second copy of 6 has equal number, time and
  // payload, so it is AlreadyMerged.
  EXPECT_EQ(Merge(ledger, hub, first), Refusal::Older);
  EXPECT_EQ(Merge(ledger, hub, second), Refusal::AlreadyMerged);
  EXPECT_EQ(LedgerText(ledger), after);
  EXPECT_EQ(ledger.begin()->second.payload, "20\tA\n");
}

TEST_F(LeagueFixture, AnyOrderWithDuplicatesGivesOneLedger) {
  // Three boards' packets, some numbers signed twice with different
  // results, every packet present twice, merged in many orders.
  std::vector<std::string> packets;
  const KeyPair* keys[] = {&coordinator, &alpha, &beta};
  const char* boards[] = {"2:250/1", "2:250/2", "2:250/3"};
  for (int b = 0; b < 3; ++b)
    for (int seq = 1; seq <= 6; ++seq) {
      // The payload tells number and board apart: number 6 of the second board gives "61\tP1\n".
      std::string payload =
          std::to_string(seq * 10 + b) + "\tP" + std::to_string(b) + "\n";
      packets.push_back(
          EncodePacket(Result(boards[b], seq, payload), keys[b]->secretKey));
      // Numbers 3 and 6 get a twin with the same time, so the payload must decide. At 6, the
      // highest number, "60\tP0\n" beats "1\tTwin\n" because '6' is greater than '1'. With the
      // twins there are 8 packets a board, 24 in all, and 48 once doubled.
      if (seq % 3 == 0) {
        Packet twin = Result(boards[b], seq, "1\tTwin\n");
        packets.push_back(EncodePacket(twin, keys[b]->secretKey));
      }
    }
  std::vector<std::string> all = packets;
  all.insert(all.end(), packets.begin(), packets.end());

  // A fixed seed, so a failing round can be repeated.
  std::mt19937 random(23);
  std::string expected;
  for (int round = 0; round < 200; ++round) {
    std::shuffle(all.begin(), all.end(), random);
    Ledger ledger;
    // Outcomes are ignored on purpose: which packets are refused depends on the order, and only
    // the final ledger must not.
    for (const std::string& bytes : all) Merge(ledger, hub, bytes);
    std::string text = LedgerText(ledger);
    // The first round sets what the others must match.
    if (round == 0) expected = text;
    ASSERT_EQ(text, expected) << "round " << round;
  }
  Ledger ledger;
  ASSERT_TRUE(ParseLedger(expected, ledger));
  // Three boards with results only make three keys, however many packets were merged.
  EXPECT_EQ(ledger.size(), 3u);
  EXPECT_EQ(LedgerText(ledger), expected);

  // All at once, in any order: the same ledger, one packet in per board.
  for (int round = 0; round < 20; ++round) {
    std::shuffle(all.begin(), all.end(), random);
    Ledger batch;
    std::vector<Merged> outcomes = MergeAll(batch, hub, all);
    ASSERT_EQ(LedgerText(batch), expected) << "round " << round;
    // MergeAll tries the newest first, so one packet goes in for each of the three boards; merged
    // one by one, several of a board's packets could go in on the way up.
    ASSERT_EQ(std::count_if(
                  outcomes.begin(), outcomes.end(),
                  [](const Merged& m) { return m.refusal == Refusal::None; }),
              3);
  }
}

TEST_F(LeagueFixture, AllAtOnceANewestWithABadSignatureGivesWayToTheNext) {
  std::string newest =
      EncodePacket(Result("2:250/2", 9, "90\tA\n"), alpha.secretKey);
  // Turns "90" into "80" after signing. The header still says number 9, so the packet sorts first
  // and fails only at its signature.
  newest[newest.find("90\tA")] = '8';
  std::vector<std::string> batch = {
      EncodePacket(Result("2:250/2", 7, "70\tA\n"), alpha.secretKey), newest,
      EncodePacket(Result("2:250/2", 8, "80\tA\n"), alpha.secretKey), "garbage",
      EncodePacket(Result("2:250/2", 8, "80\tA\n"), alpha.secretKey)};
  Ledger ledger;
  // The board's packets are tried as 9, 8, 8, 7, while out keeps the order of the batch.
  std::vector<Merged> out = MergeAll(ledger, hub, batch);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].refusal, Refusal::Older);
  EXPECT_EQ(out[1].refusal, Refusal::BadSignature);
  // The first of the two equal 8s goes in; its copy at place 4 then meets it in the ledger.
  EXPECT_EQ(out[2].refusal, Refusal::None);
  EXPECT_EQ(out[2].packet.sequence, 8);
  EXPECT_EQ(out[3].refusal, Refusal::NotPacket);
  EXPECT_EQ(out[4].refusal, Refusal::AlreadyMerged);
  EXPECT_EQ(ledger.begin()->second.payload, "80\tA\n");
}

// In turn: a size beyond the text, a head that is no entry, an unknown kind, a bad address, and a
// payload without its closing line feed.
TEST(LedgerText, DamagedTextIsRefused) {
  Ledger ledger;
  for (const char* text :
       {"entry 2:250/2 result 1 2 50\nshort\n", "garbage\n",
        "entry 2:250/2 sideways 1 2 0\n\n", "entry nowhere result 1 2 0\n\n",
        "entry 2:250/2 result 1 2 3\nabc"})
    EXPECT_FALSE(ParseLedger(text, ledger)) << text;
  // An empty text is an empty ledger, not a damaged one; ParseLedger also clears what earlier
  // texts left.
  EXPECT_TRUE(ParseLedger("", ledger));
}

TEST(Members, LinesAndProblems) {
  // One key serves all the lines: only the address has to be unique, not the key.
  KeyPair a = MakeKeyPair();
  const std::string key = KeyText(a.publicKey);
  std::vector<std::string> problems;
  std::vector<Member> members = ParseMembers(
      "# the league\r\n"
      "2:250/1 " +
          key +
          " The Hub BBS\r\n"
          "\n"
          "; a comment\n"
          "2:250/2 " +
          key +
          "\n"
          "2:250/1 " +
          key +
          " Again\n"
          "nowhere " +
          key +
          "\n"
          "2:250/3 not-a-key\n"
          "2:250/4 " +
          key + " Evil\x1b[31m\n",
      "MEMBERS", problems);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, "The Hub BBS");
  // A line without a name takes its address as the name.
  EXPECT_EQ(members[1].name, "2:250/2");
  // Clean removes the ESC byte only, and the printable "[31m" stays.
  EXPECT_EQ(members[2].name, "Evil[31m");
  EXPECT_EQ(members[0].publicKey, a.publicKey);
  // The line numbers count the comments and the blank line as well.
  EXPECT_EQ(problems,
            (std::vector<std::string>{"MEMBERS line 6: 2:250/1 is listed twice",
                                      "MEMBERS line 7: not a board address",
                                      "MEMBERS line 8: not a public key"}));
}

TEST(Address, ParseAndOutbound) {
  // back is the text the address prints as, and it is compared only when parsing succeeded. It can
  // be shorter than the input: what follows "@" is lost.
  struct Case {
    const char* text;
    bool ok;
    const char* back;
  } cases[] = {
      {"2:250/1", true, "2:250/1"},     {"1:1/0", true, "1:1/0"},
      {"2:250/1.7", true, "2:250/1.7"}, {"2:250/1@fidonet", true, "2:250/1"},
      {"0:250/1", false, ""},           {"2:250", false, ""},
      {"2:65536/1", false, ""},         {"2:250/1x", false, ""},
      {"-2:250/1", false, ""},          {"", false, ""}};
  for (const Case& c : cases) {
    auto a = ParseAddress(c.text);
    EXPECT_EQ(a.has_value(), c.ok) << c.text;
    if (a) {
      EXPECT_EQ(AddressText(*a), c.back);
    }
  }
  // Joins directory and base name with a blank so that one comparison covers both.
  auto place = [](const char* text) {
    OutboundPlace p = OutboundFor("/ftn/out/", 2, *ParseAddress(text));
    return p.dir + " " + p.base;
  };
  // Net 250 is 00fa and node 1 is 0001 in hex; the slash at the end of the given directory is
  // gone.
  EXPECT_EQ(place("2:250/1"), "/ftn/out 00fa0001");
  // Zone 99 differs from the 2 passed in, so the directory gets its number in hex, 063, as an
  // extension.
  EXPECT_EQ(place("99:99/1"), "/ftn/out.063 00630001");
  // A point goes into a .pnt directory named for its node, with the point number, 3, as eight hex
  // digits.
  EXPECT_EQ(place("2:250/1.3"), "/ftn/out/00fa0001.pnt 00000003");
}

TEST(Keys, TextRoundTrip) {
  KeyPair k = MakeKeyPair();
  EXPECT_EQ(KeyFromText(KeyText(k.publicKey), kPublicKeySize), k.publicKey);
  EXPECT_EQ(KeyFromText(KeyText(k.secretKey), kSecretKeySize), k.secretKey);
  EXPECT_EQ(PublicKeyOf(k.secretKey), k.publicKey);
  // A valid text of 32 bytes is still refused when 64 are asked for, so a public key can't be
  // taken for a secret one.
  EXPECT_EQ(KeyFromText(KeyText(k.publicKey), kSecretKeySize), "");
  // The blank and the "!" are outside the base64 alphabet, so the text fails before any decoding.
  EXPECT_EQ(KeyFromText("not base64!", kPublicKeySize), "");
}

}  // namespace
}  // namespace vantrel::detail::league

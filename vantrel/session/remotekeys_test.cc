/*
 * Checks which keys the decoder hands out for given bytes and arrival times. The table test runs
 * whole byte strings through Decode, which feeds every byte at time 0, so the gap limit plays no
 * part there. The other two tests call Feed themselves with chosen times, to follow the state kept
 * from one byte to the next and the point at which a late byte stands on its own.
 */
#include "vantrel/session/remotekeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel::detail;

namespace {

using K = KeyName;
using D = RemoteKeyDecoder;

// Every nonzero result of feeding bytes one at a time, all at one moment.
std::vector<Key> Decode(const std::string& bytes) {
  // A new decoder for each string, so a case that ends inside a sequence cannot affect the next
  // one.
  RemoteKeyDecoder d;
  std::vector<Key> out;
  for (char c : bytes) {
    Key key = d.Feed(static_cast<uint8_t>(c), 0);
    if (key) out.push_back(key);
  }
  return out;
}

struct Case {
  const char* name;
  // A std::string rather than a char pointer, because the scan-code cases hold zero bytes and pass
  // their length explicitly.
  std::string bytes;
  std::vector<Key> keys;
};

TEST(RemoteKeys, SequencesAreTakenWhole) {
  const Case cases[] = {
      {"plain text", "ab\r", {Key('a'), Key('b'), Key('\r')}},
      {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {K::kUp, K::kDown, K::kRight, K::kLeft}},
      {"application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {K::kUp, K::kDown, K::kRight, K::kLeft}},
      {"modified cursor key", "\x1b[1;5A", {K::kUp}},
      {"cursor-position answer", "\x1b[12;40Rx", {Key('x')}},
      {"function key", "\x1b[21~x", {Key('x')}},
      {"F3 in application mode", "\x1bORx", {Key('x')}},
      {"Linux console F1", "\x1b[[Ax", {Key('x')}},
      {"private marker", "\x1b[?1;2cx", {Key('x')}},
      {"intermediate byte", "\x1b[1 Ax", {Key('x')}},
      {"escape alone, then text", "\x1bxy", {Key('x'), Key('y')}},
      {"escape twice", "\x1b\x1b[A", {K::kUp}},
      {"control byte cuts a sequence", "\x1b[12\rA", {Key('\r'), Key('A')}},
      {"escape cuts a sequence", "\x1b[12\x1b[B", {K::kDown}},
      {"high byte cuts a sequence", "\x1b[\xe9x", {Key(0xe9), Key('x')}},
      {"capitals are letters", "HPKMhpkm", {Key('H'), Key('P'), Key('K'), Key('M'), Key('h'), Key('p'), Key('k'), Key('m')}},
      {"scan codes after a zero", std::string("\0H\0P\0K\0M", 8),
       {K::kUp, K::kDown, K::kLeft, K::kRight}},
      {"other scan codes are dropped", std::string("\0;\0Dx", 5), {Key('x')}},
      {"a zero then a control byte", std::string("\0\rH", 3), {Key('\r'), Key('H')}},
      {"a zero then an escape sequence", std::string("\0\x1b[A", 4), {K::kUp}},
      {"the scan code is the one byte after", std::string("\0HH", 3), {K::kUp, Key('H')}},
      {"overlong sequence is dropped to its end",
       "\x1b[" + std::string(40, '1') + "Ay", {Key('y')}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(RemoteKeys, ResumesAcrossReadsAndKnowsWhenPending) {
  RemoteKeyDecoder d;
  EXPECT_EQ(d.Feed(0x1b, 100), Key());
  EXPECT_TRUE(d.Pending());
  EXPECT_EQ(d.Feed('[', 150), Key());
  // The gap counts from the previous byte, not from the ESC: 50, 250 and 500 ms each stay within
  // the 1000 allowed.
  EXPECT_EQ(d.Feed('2', 400), Key());
  EXPECT_TRUE(d.Pending());
  EXPECT_EQ(d.Feed('B', 900), K::kDown);
  EXPECT_FALSE(d.Pending());
}

TEST(RemoteKeys, AByteLongAfterAnEscapeIsTypedText) {
  // The caller pressed Escape and later typed "OK": not a sequence.
  RemoteKeyDecoder d;
  EXPECT_EQ(d.Feed(0x1b, 0), Key());
  // 2000 ms after the ESC is past the limit, so the pending sequence is dropped and 'O' comes out
  // as text.
  EXPECT_EQ(d.Feed('O', 2000), Key('O'));
  EXPECT_EQ(d.Feed('K', 2100), Key('K'));
  // Likewise a sequence left unfinished.
  EXPECT_EQ(d.Feed(0x1b, 3000), Key());
  EXPECT_EQ(d.Feed('[', 3000), Key());
  // One millisecond over: a gap of exactly kSequenceGapMs would still continue the sequence and
  // give the up key.
  EXPECT_EQ(d.Feed('A', 3000 + D::kSequenceGapMs + 1), Key('A'));
  // And a zero byte long before a capital.
  EXPECT_EQ(d.Feed(0, 10000), Key());
  EXPECT_EQ(d.Feed('H', 10000 + D::kSequenceGapMs + 1), Key('H'));
}

}  // namespace

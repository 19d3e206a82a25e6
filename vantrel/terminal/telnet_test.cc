// The passive telnet layer: what reaches the door as data, what is
// answered, and that no split of the input changes either.
#include "vantrel/terminal/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel::detail;

namespace {

using namespace telnet;

// Builds a string from byte values. Zero bytes are kept, which a plain string literal turned into
// std::string would cut off at.
std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// Feed appends to both strings, so one Result can gather the output of several calls.
struct Result {
  std::string data, replies;
};

// A new decoder for each input: its options start off, so the answers depend on that input alone.
Result FeedWhole(const std::string& input) {
  TelnetDecoder decoder;
  Result r;
  decoder.Feed(input, r.data, r.replies);
  return r;
}

// The input and what a new decoder must make of it; name only labels a failure.
struct Case {
  const char* name;
  std::string input, data, replies;
};

const std::vector<Case>& Cases() {
  // Built on first use and shared by the table tests below. The literal for one 255 is written in
  // two pieces because a hex escape takes in the hex digits that follow it, and 'b' is one.
  static const std::vector<Case> cases = {
      {"plain data", "hello", "hello", ""},
      {"line ends are left to the kit", B({13, 0, 13, 10, 10}),
       B({13, 0, 13, 10, 10}), ""},
      {"IAC IAC is one 255", "a" + B({kIac, kIac}) + "b",
       "a\xff"
       "b",
       ""},
      // Requests we accept.
      {"DO BINARY", B({kIac, kDo, kBinary}), "", B({kIac, kWill, kBinary})},
      {"DO SUPPRESS-GO-AHEAD", B({kIac, kDo, kSuppressGoAhead}), "",
       B({kIac, kWill, kSuppressGoAhead})},
      {"DO ECHO", B({kIac, kDo, kEcho}), "", B({kIac, kWill, kEcho})},
      {"WILL BINARY", B({kIac, kWill, kBinary}), "", B({kIac, kDo, kBinary})},
      {"WILL SUPPRESS-GO-AHEAD", B({kIac, kWill, kSuppressGoAhead}), "",
       B({kIac, kDo, kSuppressGoAhead})},
      // Requests we refuse.
      {"DO TERMINAL-TYPE", B({kIac, kDo, kTerminalType}), "",
       B({kIac, kWont, kTerminalType})},
      {"DO NAWS", B({kIac, kDo, kNaws}), "", B({kIac, kWont, kNaws})},
      {"WILL ECHO from the peer", B({kIac, kWill, kEcho}), "",
       B({kIac, kDont, kEcho})},
      {"WILL NAWS", B({kIac, kWill, kNaws}), "", B({kIac, kDont, kNaws})},
      // Requests that change nothing are not answered.
      {"DONT an option that is off", B({kIac, kDont, kEcho}), "", ""},
      {"WONT an option that is off", B({kIac, kWont, kBinary}), "", ""},
      {"DO ECHO twice", B({kIac, kDo, kEcho, kIac, kDo, kEcho}), "",
       B({kIac, kWill, kEcho})},
      {"WILL SGA twice",
       B({kIac, kWill, kSuppressGoAhead, kIac, kWill, kSuppressGoAhead}), "",
       B({kIac, kDo, kSuppressGoAhead})},
      {"DO then DONT ECHO, DONT again",
       B({kIac, kDo, kEcho, kIac, kDont, kEcho, kIac, kDont, kEcho}), "",
       B({kIac, kWill, kEcho, kIac, kWont, kEcho})},
      {"WILL then WONT BINARY", B({kIac, kWill, kBinary, kIac, kWont, kBinary}),
       "", B({kIac, kDo, kBinary, kIac, kDont, kBinary})},
      // Two-byte commands are consumed.
      {"NOP, GA, AYT between data",
       "a" + B({kIac, kNop}) + "b" + B({kIac, kGa, kIac, 246}) + "c", "abc",
       ""},
      {"SE out of place", "x" + B({kIac, kSe}) + "y", "xy", ""},
      // Subnegotiations are skipped whole.
      {"terminal type",
       "x" + B({kIac, kSb, kTerminalType, 0}) + "ANSI" + B({kIac, kSe}) + "y",
       "xy", ""},
      {"NAWS with a 255 width doubled",
       B({kIac, kSb, kNaws, 0, kIac, kIac, 0, 25, kIac, kSe}) + "z", "z", ""},
      {"a bare SE byte inside", B({kIac, kSb, 24, kSe, 'q', kIac, kSe}) + "z",
       "z", ""},
      {"left by another command",
       B({kIac, kSb, kNaws, 0, 80, kIac, kWill, kSuppressGoAhead}) + "q", "q",
       B({kIac, kDo, kSuppressGoAhead})},
      {"mixed", "A" + B({kIac, kDo, kEcho}) + "\r\n" + B({kIac, kNop}) + "B",
       "A\r\nB", B({kIac, kWill, kEcho})},
  };
  return cases;
}

TEST(TelnetTest, DataAndAnswers) {
  for (const Case& c : Cases()) {
    Result r = FeedWhole(c.input);
    EXPECT_EQ(r.data, c.data) << c.name;
    EXPECT_EQ(r.replies, c.replies) << c.name;
  }
}

// A command may arrive split across reads at any byte.
TEST(TelnetTest, AnySplitGivesTheSameResult) {
  for (const Case& c : Cases()) {
    // Both parts hold at least one byte. A cut between IAC DO and its option, for example, works
    // only if the decoder remembers the verb from one Feed to the next.
    for (size_t cut = 1; cut < c.input.size(); ++cut) {
      TelnetDecoder decoder;
      Result r;
      decoder.Feed(c.input.substr(0, cut), r.data, r.replies);
      decoder.Feed(c.input.substr(cut), r.data, r.replies);
      EXPECT_EQ(r.data, c.data) << c.name << " cut at " << cut;
      EXPECT_EQ(r.replies, c.replies) << c.name << " cut at " << cut;
    }
    TelnetDecoder decoder;
    Result r;
    // Here each state the input passes through has to survive the end of a Feed call.
    for (char ch : c.input) decoder.Feed(std::string(1, ch), r.data, r.replies);
    EXPECT_EQ(r.data, c.data) << c.name << " byte by byte";
    EXPECT_EQ(r.replies, c.replies) << c.name << " byte by byte";
  }
}

TEST(TelnetTest, OptionStateFollowsTheAgreement) {
  TelnetDecoder decoder;
  std::string data, replies;
  // DO concerns our side and WILL the peer's, so ECHO turns on in one set and BINARY in the other.
  // NAWS is refused and stays off.
  decoder.Feed(B({kIac, kDo, kEcho, kIac, kWill, kBinary, kIac, kDo, kNaws}),
               data, replies);
  EXPECT_TRUE(decoder.OursOn(kEcho));
  EXPECT_TRUE(decoder.TheirsOn(kBinary));
  EXPECT_FALSE(decoder.OursOn(kNaws));
  decoder.Feed(B({kIac, kDont, kEcho}), data, replies);
  EXPECT_FALSE(decoder.OursOn(kEcho));
}

// A subnegotiation whose IAC SE never comes does not eat the call.
TEST(TelnetTest, RunawaySubnegotiationIsAbandoned) {
  // The type and 0 bytes count towards the limit too. The 4097th skipped byte ends the
  // subnegotiation and is itself dropped, so 4095 of the 4106 'x' go and 11 come out as data.
  std::string input = B({kIac, kSb, kTerminalType, 0}) +
                      std::string(kMaxSubnegotiation + 10, 'x') + "hello";
  Result r = FeedWhole(input);
  ASSERT_GE(r.data.size(), 5u);
  EXPECT_EQ(r.data.substr(r.data.size() - 5), "hello");
  // 11 left-over 'x' and the 5 letters of "hello" make 16 bytes, so the bound of 20 shows that the
  // skipping went on up to the limit.
  EXPECT_LT(r.data.size(), 20u);
  EXPECT_EQ(r.replies, "");
}

// Two of our endpoints answering each other fall silent whatever the first
// request was: an answer never provokes an endless exchange.
TEST(TelnetTest, NegotiationCannotLoop) {
  for (int verb : {kWill, kWont, kDo, kDont}) {
    for (int option = 0; option < 40; ++option) {
      TelnetDecoder a, b;
      // The first request goes to a as if b had sent it, though b's own option state knows nothing
      // of it.
      std::string toA = B({kIac, verb, option}), toB;
      int rounds = 0;
      // The cap turns an endless exchange into a failed expectation instead of a hung test.
      while ((!toA.empty() || !toB.empty()) && rounds < 10) {
        std::string data, fromA, fromB;
        // Both sides are fed before the answers are swapped, so messages cross as on a real line.
        // With DO ECHO, a answers WILL, b refuses with DONT, a confirms with WONT, and b, whose
        // state already says off, is silent: four rounds.
        a.Feed(toA, data, fromA);
        b.Feed(toB, data, fromB);
        EXPECT_EQ(data, "");
        toA = fromB;
        toB = fromA;
        ++rounds;
      }
      EXPECT_LT(rounds, 10) << "verb " << verb << " option " << option;
    }
  }
}

TEST(TelnetTest, OutputDoublesEvery255) {
  // The last case holds 254 and 251, which are command codes after an IAC, and a zero byte.
  // Without a 255 before them they are plain data and go out as they are.
  struct {
    std::string text, wire;
  } cases[] = {
      {"", ""},
      {"plain \r\n", "plain \r\n"},
      {B({255}), B({255, 255})},
      {"a" + B({255, 255}) + "b", "a" + B({255, 255, 255, 255}) + "b"},
      {B({254, 0, 251}), B({254, 0, 251})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TelnetEscape(c.text), c.wire);
    // Onto a buffer that already holds output: what was there stays as it
    // is (its 255 was doubled when it went in).
    std::string buffer = "q" + B({255, 255});
    // The append must look at the new text alone. Escaping the whole buffer again would turn its
    // two 255 bytes into four.
    AppendTelnetEscaped(buffer, c.text);
    EXPECT_EQ(buffer, "q" + B({255, 255}) + c.wire);
  }
}

// What the door sends comes back as the same data through a decoder.
TEST(TelnetTest, EscapedOutputDecodesToItself) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Two copies in a row put a 255 directly before a 0 and another at the very end of the text,
  // where its double must still be written.
  Result r = FeedWhole(TelnetEscape(all + all));
  EXPECT_EQ(r.data, all + all);
  // A doubled 255 leads straight back to plain data, so no byte after it can be taken for a
  // request.
  EXPECT_EQ(r.replies, "");
}

}  // namespace

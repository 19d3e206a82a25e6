#include "vantrel/terminal/keys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantrel::detail;

namespace {

using K = KeyName;

// Every key the decoder has ready.
std::vector<Key> Drain(KeyDecoder& keys) {
  std::vector<Key> out;
  for (Key k = keys.Next(); k; k = keys.Next())
    out.push_back(k);
  return out;
}

std::vector<Key> DecodeWhole(const std::string& bytes) {
  KeyDecoder keys;
  keys.Feed(bytes, 0);
  return Drain(keys);
}

std::vector<Key> DecodeByteByByte(const std::string& bytes) {
  KeyDecoder keys;
  for (char c : bytes) keys.Feed(std::string(1, c), 0);
  return Drain(keys);
}

struct KeyCase {
  std::string bytes;
  std::vector<Key> keys;
};

const std::vector<KeyCase>& Cases() {
  static const std::vector<KeyCase> cases = {
      // Arrows, normal and application mode, with and without modifiers.
      {"\x1b[A", {K::kUp}},
      {"\x1b[B", {K::kDown}},
      {"\x1b[C", {K::kRight}},
      {"\x1b[D", {K::kLeft}},
      {"\x1bOA", {K::kUp}},
      {"\x1bOB", {K::kDown}},
      {"\x1bOC", {K::kRight}},
      {"\x1bOD", {K::kLeft}},
      {"\x1b[1;5A", {K::kUp}},
      // Home, PgUp, PgDn, Ins, Del in their several spellings.
      {"\x1b[H", {K::kHome}},
      {"\x1b[1~", {K::kHome}},
      {"\x1bOH", {K::kHome}},
      {"\x1b[7~", {K::kHome}},
      {"\x1b[5~", {K::kPgUp}},
      {"\x1b[6~", {K::kPgDn}},
      {"\x1b[V", {K::kPgUp}},
      {"\x1b[U", {K::kPgDn}},
      {"\x1b[2~", {K::kIns}},
      {"\x1b[3~", {K::kDel}},
      {"\x1b[@", {K::kIns}},
      // Function keys.
      {"\x1bOR", {K::kF3}},
      {"\x1bOS", {K::kF4}},
      {"\x1b[13~", {K::kF3}},
      {"\x1b[14~", {K::kF4}},
      {"\x1b[[C", {K::kF3}},
      {"\x1b[[D", {K::kF4}},
      {"\x1b[[E", {K::kF5}},
      {"\x1b[15~", {K::kF5}},
      {"\x1b[18~", {K::kF7}},
      {"\x1b[19~", {K::kF8}},
      {"\x1b[20~", {K::kF9}},
      {"\x1b[21~", {K::kF10}},
      // Alt with a letter.
      {"\x1bx", {Key::Alt('X')}},
      {"\x1bX", {Key::Alt('X')}},
      {"\x1bn", {Key::Alt('N')}},
      {"\x1bN", {Key::Alt('N')}},
      {"\x1bq", {Key::Alt('Q')}},
      {"\x1bm", {Key::Alt('M')}},
      // Plain keys, backspace and ENTER.
      {"a", {Key('a')}},
      {"Q", {Key('Q')}},
      {"\x03", {Key(3)}},
      {"\xe9", {Key(0xe9)}},
      {"\x08", {Key('\b')}},
      {"\x7f", {Key('\b')}},
      {"\r", {Key('\r')}},
      {"\n", {Key('\r')}},
      {"\r\n", {Key('\r')}},
      {"\r\r\n", {Key('\r'), Key('\r')}},
      {"\n\n", {Key('\r'), Key('\r')}},
      {std::string("\0", 1), {}},
      // Several keys in one read.
      {"ab\x1b[Ac", {Key('a'), Key('b'), K::kUp, Key('c')}},
      {"\x1b[A\x1b[B", {K::kUp, K::kDown}},
      // Sequences that name no key are dropped whole, and only they.
      {"\x1b[99~a", {Key('a')}},
      {"\x1b[?1;2c", {}},
      {"\x1b[[Z", {}},
      {"\x1b"
       "1",
       {}},
      {"\x1b\r", {}},
      {"\x1b[1;2;3;4;5~z", {Key('z')}},
      {"\x1b[12345~z", {Key('z')}},
      {"\x1b[>0;5;3A", {}},
      {"\x1bO5Zk", {Key('k')}},
      // A byte no sequence holds ends the sequence and counts on its own.
      {"\x1b[\r", {Key('\r')}},
      {"\x1b[1\x7f", {Key('\b')}},
  };
  return cases;
}

TEST(KeysTest, SequencesGiveTheirKeys) {
  for (const KeyCase& c : Cases())
    EXPECT_EQ(DecodeWhole(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeysTest, SequencesSplitByteByByteGiveTheSameKeys) {
  for (const KeyCase& c : Cases())
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.keys)
        << testing::PrintToString(c.bytes);
}

TEST(KeysTest, ALoneEscapeIsTheEscapeKeyOnceTheWaitIsOver) {
  KeyDecoder keys;
  keys.Feed("\x1b", 1000);
  EXPECT_EQ(keys.Next(), Key());
  EXPECT_TRUE(keys.EscapeWaiting());
  keys.Tick(1049);
  EXPECT_EQ(keys.Next(), Key());
  keys.Tick(1050);
  EXPECT_EQ(keys.Next(), Key(27));
  EXPECT_FALSE(keys.EscapeWaiting());
  EXPECT_EQ(keys.Next(), Key());
}

TEST(KeysTest, EscapeThenALetterSoonAfterIsAnAltKey) {
  KeyDecoder keys;
  keys.Feed("\x1b", 0);
  keys.Feed("x", 10);
  EXPECT_EQ(Drain(keys), std::vector<Key>{Key::Alt('X')});
}

TEST(KeysTest, EscapeThenALetterAfterTheWaitAreTwoKeys) {
  KeyDecoder keys;
  keys.Feed("\x1b", 0);
  keys.Feed("x", 80);
  EXPECT_EQ(Drain(keys), (std::vector<Key>{Key(27), Key('x')}));
}

TEST(KeysTest, ASequenceSplitAcrossReadsWithinTheWaitIsOneKey) {
  KeyDecoder keys;
  keys.Feed("\x1b", 0);
  keys.Tick(20);
  keys.Feed("[", 30);
  keys.Tick(500);  // past the ESC wait: only a lone ESC times out
  keys.Feed("2", 600);
  keys.Feed("1~", 700);
  EXPECT_EQ(Drain(keys), std::vector<Key>{K::kF10});
}

TEST(KeysTest, TwoEscapesInARow) {
  KeyDecoder keys;
  keys.Feed("\x1b\x1b", 0);
  EXPECT_EQ(keys.Next(), Key(27));  // the first could start nothing else
  EXPECT_EQ(keys.Next(), Key());
  keys.Feed("[A", 5);
  EXPECT_EQ(keys.Next(), K::kUp);
}

TEST(KeysTest, CrAndLfInSeparateReadsAreStillOneEnter) {
  KeyDecoder keys;
  keys.Feed("\r", 0);
  keys.Feed("\n", 1);
  keys.Feed("\n", 2);
  EXPECT_EQ(Drain(keys), (std::vector<Key>{Key('\r'), Key('\r')}));
}

// The one fold of line ends, for the caller's line and the sysop's keys: a
// pair split between two reads is still one.
TEST(KeysTest, LineEndsFoldToOneCr) {
  struct Case {
    std::string bytes;
    std::string folded;
  } cases[] = {
      {"a\rb", "a\rb"},
      {"a\nb", "a\rb"},
      {"a\r\nb", "a\rb"},
      {std::string("a\r\0b", 4), "a\rb"},
      {"\n\r", "\r\r"},
      {"\r\r\n\n", "\r\r\r"},
      {std::string("\0\n", 2), std::string("\0\r", 2)},  // NUL alone stays
  };
  for (const Case& c : cases) {
    for (size_t split = 0; split <= c.bytes.size(); ++split) {
      LineEnds ends;
      std::string folded;
      for (const std::string& piece :
           {c.bytes.substr(0, split), c.bytes.substr(split)})
        for (char ch : piece)
          if (int byte = ends.Fold(static_cast<uint8_t>(ch)); byte >= 0)
            folded += static_cast<char>(byte);
      EXPECT_EQ(folded, c.folded) << testing::PrintToString(c.bytes) << split;
    }
  }
}

}  // namespace

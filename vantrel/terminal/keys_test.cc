#include "vantrel/terminal/keys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantrel::detail;

namespace {

std::string Ext(uint8_t scan) { return std::string(1, '\0') + char(scan); }

// Every key the decoder has ready.
std::vector<std::string> Drain(KeyDecoder& keys) {
  std::vector<std::string> out;
  for (std::string k = keys.Next(); !k.empty(); k = keys.Next())
    out.push_back(k);
  return out;
}

std::vector<std::string> DecodeWhole(const std::string& bytes) {
  KeyDecoder keys;
  keys.Feed(bytes, 0);
  return Drain(keys);
}

std::vector<std::string> DecodeByteByByte(const std::string& bytes) {
  KeyDecoder keys;
  for (char c : bytes) keys.Feed(std::string(1, c), 0);
  return Drain(keys);
}

struct KeyCase {
  std::string bytes;
  std::vector<std::string> keys;
};

const std::vector<KeyCase>& Cases() {
  static const std::vector<KeyCase> cases = {
      // Arrows, normal and application mode, with and without modifiers.
      {"\x1b[A", {Ext(0x48)}},
      {"\x1b[B", {Ext(0x50)}},
      {"\x1b[C", {Ext(0x4D)}},
      {"\x1b[D", {Ext(0x4B)}},
      {"\x1bOA", {Ext(0x48)}},
      {"\x1bOB", {Ext(0x50)}},
      {"\x1bOC", {Ext(0x4D)}},
      {"\x1bOD", {Ext(0x4B)}},
      {"\x1b[1;5A", {Ext(0x48)}},
      // Home, PgUp, PgDn, Ins, Del in their several spellings.
      {"\x1b[H", {Ext(0x47)}},
      {"\x1b[1~", {Ext(0x47)}},
      {"\x1bOH", {Ext(0x47)}},
      {"\x1b[7~", {Ext(0x47)}},
      {"\x1b[5~", {Ext(0x49)}},
      {"\x1b[6~", {Ext(0x51)}},
      {"\x1b[V", {Ext(0x49)}},
      {"\x1b[U", {Ext(0x51)}},
      {"\x1b[2~", {Ext(0x52)}},
      {"\x1b[3~", {Ext(0x53)}},
      {"\x1b[@", {Ext(0x52)}},
      // Function keys.
      {"\x1bOR", {Ext(0x3D)}},
      {"\x1bOS", {Ext(0x3E)}},
      {"\x1b[13~", {Ext(0x3D)}},
      {"\x1b[14~", {Ext(0x3E)}},
      {"\x1b[[C", {Ext(0x3D)}},
      {"\x1b[[D", {Ext(0x3E)}},
      {"\x1b[[E", {Ext(0x3F)}},
      {"\x1b[15~", {Ext(0x3F)}},
      {"\x1b[18~", {Ext(0x41)}},
      {"\x1b[19~", {Ext(0x42)}},
      {"\x1b[20~", {Ext(0x43)}},
      {"\x1b[21~", {Ext(0x44)}},
      // Alt with a letter.
      {"\x1bx", {Ext(0x2D)}},
      {"\x1bX", {Ext(0x2D)}},
      {"\x1bn", {Ext(0x31)}},
      {"\x1bN", {Ext(0x31)}},
      {"\x1bq", {Ext(0x10)}},
      {"\x1bm", {Ext(0x32)}},
      // Plain keys, backspace and ENTER.
      {"a", {"a"}},
      {"Q", {"Q"}},
      {"\x03", {"\x03"}},
      {"\xe9", {"\xe9"}},
      {"\x08", {"\b"}},
      {"\x7f", {"\b"}},
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\r\n", {"\r"}},
      {"\r\r\n", {"\r", "\r"}},
      {"\n\n", {"\r", "\r"}},
      {std::string("\0", 1), {}},
      // Several keys in one read.
      {"ab\x1b[Ac", {"a", "b", Ext(0x48), "c"}},
      {"\x1b[A\x1b[B", {Ext(0x48), Ext(0x50)}},
      // Sequences that name no key are dropped whole, and only they.
      {"\x1b[99~a", {"a"}},
      {"\x1b[?1;2c", {}},
      {"\x1b[[Z", {}},
      {"\x1b"
       "1",
       {}},
      {"\x1b\r", {}},
      {"\x1b[1;2;3;4;5~z", {"z"}},
      {"\x1b[12345~z", {"z"}},
      {"\x1b[>0;5;3A", {}},
      {"\x1bO5Zk", {"k"}},
      // A byte no sequence holds ends the sequence and counts on its own.
      {"\x1b[\r", {"\r"}},
      {"\x1b[1\x7f", {"\b"}},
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
  EXPECT_EQ(keys.Next(), "");
  EXPECT_TRUE(keys.EscapeWaiting());
  keys.Tick(1049);
  EXPECT_EQ(keys.Next(), "");
  keys.Tick(1050);
  EXPECT_EQ(keys.Next(), "\x1b");
  EXPECT_FALSE(keys.EscapeWaiting());
  EXPECT_EQ(keys.Next(), "");
}

TEST(KeysTest, EscapeThenALetterSoonAfterIsAnAltKey) {
  KeyDecoder keys;
  keys.Feed("\x1b", 0);
  keys.Feed("x", 10);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{Ext(0x2D)});
}

TEST(KeysTest, EscapeThenALetterAfterTheWaitAreTwoKeys) {
  KeyDecoder keys;
  keys.Feed("\x1b", 0);
  keys.Feed("x", 80);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{"\x1b", "x"}));
}

TEST(KeysTest, ASequenceSplitAcrossReadsWithinTheWaitIsOneKey) {
  KeyDecoder keys;
  keys.Feed("\x1b", 0);
  keys.Tick(20);
  keys.Feed("[", 30);
  keys.Tick(500);  // past the ESC wait: only a lone ESC times out
  keys.Feed("2", 600);
  keys.Feed("1~", 700);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{Ext(0x44)});
}

TEST(KeysTest, TwoEscapesInARow) {
  KeyDecoder keys;
  keys.Feed("\x1b\x1b", 0);
  EXPECT_EQ(keys.Next(), "\x1b");  // the first could start nothing else
  EXPECT_EQ(keys.Next(), "");
  keys.Feed("[A", 5);
  EXPECT_EQ(keys.Next(), Ext(0x48));
}

TEST(KeysTest, CrAndLfInSeparateReadsAreStillOneEnter) {
  KeyDecoder keys;
  keys.Feed("\r", 0);
  keys.Feed("\n", 1);
  keys.Feed("\n", 2);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{"\r", "\r"}));
}

}  // namespace

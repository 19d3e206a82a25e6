/*
 * Runs the CP437 conversions and the cursor-answer reader over small literal inputs and compares
 * exact results. Incoming UTF-8 goes through a key decoder both whole and cut in two, outgoing
 * CP437 text goes through the transcoder with its parser state carried between calls, and terminal
 * answers are fed to the reader byte by byte. The tests share no objects: each case or split
 * starts with a fresh decoder, state or reader, so a leftover partial character or sequence cannot
 * leak into the next one.
 */
#include "vantrel/terminal/charset.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace vantrel::detail;

namespace {

// --- Input: UTF-8 keys to CP437 ----------------------------------------------

// Every byte through one decoder; the keys that came out.
std::vector<int> Keys(const std::string& bytes, Utf8KeyDecoder& decoder) {
  // The decoder belongs to the caller and keeps a half-received character between calls, which is
  // what lets the split check continue where the first part stopped.
  std::vector<int> keys;
  for (char c : bytes) {
    int key = decoder.Feed(static_cast<uint8_t>(c));
    if (key != Utf8KeyDecoder::kNothing) keys.push_back(key);
  }
  return keys;
}

// The what text serves three purposes: failure message, printed parameter and, once cleaned up,
// test name. It must therefore stay unique among the cases even after punctuation becomes
// underscores.
struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<int> keys;
};
// A failing case names itself, not a dump of its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, OneKeyPerCharacterOrNone) {
  const DecodeCase& c = GetParam();
  Utf8KeyDecoder whole;
  EXPECT_EQ(Keys(c.bytes, whole), c.keys) << c.what;
  // Dropped characters must leave nothing pending either: an overlong or surrogate form still
  // counts its continuation bytes down to zero before it is rejected. A case ending in the middle
  // of a character would fail here.
  EXPECT_FALSE(whole.Pending()) << c.what;
  // The same bytes split at every point, as two reads, give the same keys.
  for (size_t at = 1; at < c.bytes.size(); ++at) {
    Utf8KeyDecoder split;
    std::vector<int> keys = Keys(c.bytes.substr(0, at), split);
    // The second part goes through the same decoder as the first; a new one would see its leading
    // continuation bytes as strays and lose the character.
    for (int key : Keys(c.bytes.substr(at), split)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << c.what << ", split after byte " << at;
  }
}

// For the box line, E2 94 80 gathers 0x02, then 0x94, then 0x2500, which the table holds at code
// 0xC4. The rejected forms fail on the gathered value: E0 80 AF gives 0x2F, below the 0x800
// minimum for three bytes, and F4 90 80 80 gives 0x110000, just past the limit.
INSTANTIATE_TEST_SUITE_P(
    Charset, Utf8Decode,
    ::testing::Values(
        DecodeCase{"ascii", "aZ\r\x1b[A", {'a', 'Z', 13, 27, '[', 'A'}},
        DecodeCase{"two bytes, e acute", "\xC3\xA9", {130}},
        DecodeCase{"two bytes, no-break space", "\xC2\xA0", {255}},
        DecodeCase{"three bytes, box line", "\xE2\x94\x80", {0xC4}},
        DecodeCase{"three bytes, full block", "\xE2\x96\x88", {0xDB}},
        DecodeCase{"four bytes, no CP437 glyph", "a\xF0\x9F\x98\x80z",
                   {'a', 'z'}},
        DecodeCase{"three bytes, no CP437 glyph (euro)", "\xE2\x82\xAC", {}},
        DecodeCase{"glyph of a control code is no key (smiley, note)",
                   "\xE2\x98\xBA\xE2\x99\xAA\xE2\x8C\x82", {}},
        DecodeCase{"C1 control U+0085", "\xC2\x85", {}},
        DecodeCase{"overlong two-byte A", "\xC1\x81", {}},
        DecodeCase{"overlong two-byte NUL", "\xC0\x80x", {'x'}},
        DecodeCase{"overlong three-byte slash", "\xE0\x80\xAF", {}},
        DecodeCase{"overlong four-byte e acute", "\xF0\x80\x83\xA9", {}},
        DecodeCase{"surrogate half", "\xED\xA0\x80", {}},
        DecodeCase{"past U+10FFFF", "\xF4\x90\x80\x80", {}},
        DecodeCase{"F5 and up begin nothing", "\xF5\x80\x80\x80\xFF", {}},
        DecodeCase{"stray continuation bytes", "\x80\xBF" "a", {'a'}},
        DecodeCase{"cut short by a letter: the letter stays",
                   "\xE2\x94q", {'q'}},
        DecodeCase{"cut short by ENTER", "\xC3\r", {13}},
        DecodeCase{"cut short by a new character", "\xE2\xC3\xA9", {130}},
        DecodeCase{"several in a row", "\xC3\xA9\xC3\xBC\xE2\x96\x91",
                   {130, 129, 0xB0}}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "two bytes,
      // e acute" becomes "two_bytes__e_acute".
      std::string name;
      for (const char* p = param.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The lookup returns the first matching code from 128 up, so this also fails if two high codes
// share a glyph. Code 130, for instance, goes out as C3 A9 and is gathered back to 0xE9.
TEST(CharsetTest, EveryHighGlyphComesBackAsItsOwnCode) {
  for (int code = 128; code <= 255; ++code) {
    Utf8KeyDecoder decoder;
    EXPECT_EQ(Keys(Cp437ToUtf8(static_cast<uint8_t>(code)), decoder),
              std::vector<int>{code})
        << "code " << code;
  }
}

// --- Output: CP437 text to UTF-8 --------------------------------------------

TEST(CharsetTest, GlyphsBecomeUtf8AndEverythingElsePasses) {
  // Literals such as "\x1b" "7" are split because a hex escape would otherwise swallow the
  // following digit. The NUL case gives its length explicitly, since construction from a bare
  // literal would stop at the first zero.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain text", "Hello, 1-2-3!", "Hello, 1-2-3!"},
      {"box corner and line", "\xC9\xCD\xBB", "\u2554\u2550\u2557"},
      {"dotted title", "V\xFAO", "V\u00B7O"},
      {"blocks", "\xDB\xDC\xDF\xB0", "\u2588\u2584\u2580\u2591"},
      {"no-break space 255", "\xFF", "\u00A0"},
      {"controls pass", "\r\n\b\a\f\t", "\r\n\b\a\f\t"},
      {"NUL and other controls pass", std::string("\0\x01\x1F", 3),
       std::string("\0\x01\x1F", 3)},
      {"a sequence with its parameters", "\x1b[1;37;40m\xB1",
       "\x1b[1;37;40m\u2592"},
      {"position, erase, request", "\x1b[12;40f\x1b[2J\x1b[K\x1b[6n",
       "\x1b[12;40f\x1b[2J\x1b[K\x1b[6n"},
      {"DEL is a glyph outside a sequence", "a\x7F", "a\u2302"},
      {"DEL inside a sequence is passed on", "\x1b[1\x7Fm", "\x1b[1\x7Fm"},
      {"a glyph ends a sequence and is shown", "\x1b[1\xC4", "\x1b[1\u2500"},
      {"two-byte escapes", "\x1b" "7\x7F\x1b(B\x7F", "\x1b" "7\u2302\x1b(B\u2302"},
      {"CAN cancels a sequence", "\x1b[\x18\x7F", "\x1b[\x18\u2302"},
  };
  for (const Case& c : cases) {
    Utf8OutState state;
    EXPECT_EQ(Cp437ToUtf8Text(c.in, state), c.out) << c.what;
    // Cases must end outside a sequence, including those where CAN or a glyph byte breaks one off.
    EXPECT_EQ(state.parser, Utf8OutState::Parser::kGround) << c.what;
  }
}

TEST(CharsetTest, ASequenceSplitAcrossWritesIsStillOne) {
  // The first DEL lies inside the sequence and passes as it is, while the second follows the final
  // m and becomes a glyph. Cut after byte 5, the second write begins with that first DEL, and only
  // the carried state keeps it from turning into U+2302.
  const std::string text = "\x1b[1;3\x7F" "1m\x7F\xDB";
  const std::string whole = "\x1b[1;3\x7F" "1m\u2302\u2588";
  // Both ends are included, so an empty write before or after the text must leave the parser state
  // alone.
  for (size_t at = 0; at <= text.size(); ++at) {
    Utf8OutState state;
    std::string out = Cp437ToUtf8Text(text.substr(0, at), state);
    out += Cp437ToUtf8Text(text.substr(at), state);
    EXPECT_EQ(out, whole) << "split after byte " << at;
  }
}

// Starts at 32 because lower codes pass through as controls, whereas Cp437ToUtf8 would give their
// graphic glyphs.
TEST(CharsetTest, EveryByteOutsideASequenceIsOneCharacter) {
  // Columns stay one per CP437 character: each glyph byte is exactly one
  // UTF-8 character, of the table's.
  for (int code = 32; code <= 255; ++code) {
    Utf8OutState state;
    std::string out = Cp437ToUtf8Text(std::string(1, static_cast<char>(code)),
                                      state);
    EXPECT_EQ(out, Cp437ToUtf8(static_cast<uint8_t>(code))) << code;
  }
}

// --- The probe's answer --------------------------------------------------------

TEST(CharsetTest, CursorAnswersAreReadAndOtherBytesHandedBack) {
  // Row and col matter only when answers is not zero; other collects the handed-back bytes in the
  // order they arrived.
  struct Case {
    const char* what;
    std::string bytes;
    int answers, row, col;
    std::string other;
  } cases[] = {
      {"an answer", "\x1b[12;40R", 1, 12, 40, ""},
      {"keys around it", "ab\x1b[3;4Rc", 1, 3, 4, "abc"},
      {"two answers, the last kept", "\x1b[1;1R\x1b[1;2R", 2, 1, 2, ""},
      {"no digits", "\x1b[;R", 0, 0, 0, "\x1b[;R"},
      {"a cursor key", "\x1b[A", 0, 0, 0, "\x1b[A"},
      {"too large", "\x1b[99999;1R", 0, 0, 0, "\x1b[99999;1R"},
      {"broken, then one", "\x1b[5\x1b[6;7R", 1, 6, 7, "\x1b[5"},
  };
  for (const Case& c : cases) {
    CursorAnswerReader reader;
    std::string other;
    int answers = 0;
    for (char ch : c.bytes)
      if (reader.Feed(static_cast<uint8_t>(ch), &other)) ++answers;
    // An answer still unfinished when the input ends stays held in the reader, so it has to be
    // flushed before other is compared.
    reader.Spill(&other);
    EXPECT_EQ(answers, c.answers) << c.what;
    if (c.answers) {
      EXPECT_EQ(reader.Row(), c.row) << c.what;
      EXPECT_EQ(reader.Col(), c.col) << c.what;
    }
    EXPECT_EQ(other, c.other) << c.what;
  }
}

}  // namespace

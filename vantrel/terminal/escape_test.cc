/*
 * Drives the escape tokenizer with short byte strings and checks what it reports. A helper turns
 * the tokens into a compact string, which a table of cases compares for both dialects. The other
 * tests use the same helper just to advance a tokenizer, then read the collected sequence or the
 * state it left.
 */
#include "vantrel/terminal/escape.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantrel::detail;

namespace {

using Kind = EscapeToken::Kind;
constexpr auto kScreen = EscapeDialect::kScreen;
constexpr auto kKeyboard = EscapeDialect::kKeyboard;

// Every token but the parts, written as a letter and the byte: T text,
// C control, E ESC final, S sequence, D dropped; and the state left.
std::string Tokens(EscapeTokenizer& t, const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    EscapeToken token = t.Feed(static_cast<uint8_t>(c));
    if (token.kind == Kind::kPart) continue;
    // The letters stand in the order of Kind's values, so a change there must be made here too.
    // The '?' only fills the place of kPart, skipped above.
    out += "?TCESD"[static_cast<int>(token.kind)];
    out += static_cast<char>(token.byte);
  }
  if (t.InSequence()) out += "...";
  return out;
}

TEST(EscapeTest, WhereSequencesBeginAndEnd) {
  struct Case {
    const char* what;
    EscapeDialect dialect;
    // A hex escape takes in every hex digit after it, so ESC before a 7 is written as two adjacent
    // literals.
    std::string bytes;
    std::string tokens;
  } cases[] = {
      {"text and controls", kScreen, "a\r\xdb\x7f", "TaC\rT\xdbT\x7f"},
      {"a CSI sequence", kScreen, "\x1b[1;31mx", "SmTx"},
      {"split off at the end", kScreen, "\x1b[12", "..."},
      {"a control inside acts, the sequence goes on", kScreen, "\x1b[1\r2H",
       "C\rSH"},
      {"DEL inside is ignored", kScreen, "\x1b[1\x7fm", "Sm"},
      {"a glyph ends it and is text", kScreen, "\x1b[1\xc4", "T\xc4"},
      {"CAN and SUB cancel", kScreen, "\x1b[1\x18x\x1b[\x1ay", "TxTy"},
      {"ESC starts anew", kScreen, "\x1b[1\x1b[2J", "SJ"},
      {"two-byte escapes", kScreen, "\x1b" "7\x1b(B", "E7EB"},
      {"too large a value spoils it", kScreen, "\x1b[99999mx", "DmTx"},
      {"too many parameters spoil it", kScreen,
       "\x1b[" + std::string(16, ';') + "m", "Dm"},
      {"a colon spoils it", kScreen, "\x1b[1:2m", "Dm"},
      {"ESC O is a two-byte escape on a screen", kScreen, "\x1bOA", "EOTA"},
      {"ESC O opens a sequence from a keyboard", kKeyboard, "\x1bOA", "SA"},
      {"SS3 with parameters", kKeyboard, "\x1bO5A", "SA"},
      {"ESC [ [ takes one byte more", kKeyboard, "\x1b[[Ax", "SATx"},
      {"on a screen [ ends the CSI", kScreen, "\x1b[[A", "S[TA"},
      {"Alt and a printable byte", kKeyboard, "\x1b \x1bx", "E Ex"},
      {"an intermediate on a screen", kScreen, "\x1b x", "Ex"},
  };
  for (const Case& c : cases) {
    // A fresh tokenizer for each case, since some end inside a sequence.
    EscapeTokenizer t(c.dialect);
    EXPECT_EQ(Tokens(t, c.bytes), c.tokens) << c.what;
  }
}

TEST(EscapeTest, ASequenceHoldsWhatCameInIt) {
  EscapeTokenizer t(kKeyboard);
  Tokens(t, "\x1b[?12;;3h");
  // Still readable after the final byte, because only the start of another sequence clears it.
  const EscapeSequence& seq = t.Sequence();
  EXPECT_EQ(seq.privateMarker, '?');
  // The digit 1 starts the first parameter and each ';' one more, giving 12, 0, 3; the '?' is not
  // counted.
  EXPECT_EQ(seq.count, 3);
  EXPECT_EQ(seq.Param(0, 1), 12);
  EXPECT_EQ(seq.Param(1, 7), 7);  // empty gives the fallback
  EXPECT_EQ(seq.Param(2, 1), 3);
  EXPECT_EQ(seq.Param(3, 9), 9);  // missing too
  EXPECT_FALSE(seq.Plain());

  // The next sequence starts afresh.
  Tokens(t, "\x1b[1 q");
  EXPECT_EQ(t.Sequence().count, 1);
  EXPECT_EQ(t.Sequence().privateMarker, 0);
  EXPECT_EQ(t.Sequence().intermediates, 1);
  EXPECT_EQ(t.Sequence().introducer, EscapeSequence::Introducer::kCsi);

  Tokens(t, "\x1bO2P");
  // A parameter alone leaves a sequence plain; only a private marker or an intermediate does not.
  EXPECT_TRUE(t.Sequence().Plain());
  EXPECT_EQ(t.Sequence().introducer, EscapeSequence::Introducer::kSs3);
  Tokens(t, "\x1b[[B");
  EXPECT_EQ(t.Sequence().introducer, EscapeSequence::Introducer::kFunctionKey);
}

TEST(EscapeTest, ResetForgetsASequenceBegun) {
  EscapeTokenizer t;
  Tokens(t, "\x1b[12");
  EXPECT_EQ(t.State(), EscapeState::kCsiParam);
  t.Reset();
  // Without the reset, A would end the open CSI and give "SA".
  EXPECT_EQ(Tokens(t, "A"), "TA");
}

}  // namespace

// Terminal detection over the fake host: the ANSI probe, the UTF-8 probe
// that follows it, the charset setting, floods, late answers, and the
// caller's link in UTF-8 afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vantrel/session/vantrel.h"
#include "vantrel/platform/kit.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

const std::string kRequest = "\x1b[6n";
// The UTF-8 probe after an answer at row 12, column 40.
const std::string kCharsetProbe =
    "\r\xE2\x94\x80\x1b[6n\r   \x1b[12;40H";

class DetectTest : public DoorTest {
 protected:
  DetectTest() { ConnectCaller(); }
};

struct ProbeCase {
  const char* what;
  const char* setting;       // VANTREL_CHARSET
  std::string firstAnswer;   // to the ANSI request ("" none)
  std::string secondAnswer;  // to the UTF-8 probe ("" none)
  bool ansi, utf8;
  std::string sent;          // everything the caller was sent
  int64_t atMostMs;          // how long the probe may take
  const char* probeMs = nullptr;  // VANTREL_PROBE_MS
};

// A failing case names itself, not a dump of its bytes.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.what; }

class Probe : public DetectTest,
              public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, AnsiThenCharset) {
  const ProbeCase& c = GetParam();
  host.SetEnv("VANTREL_CHARSET", c.setting);
  if (c.probeMs) host.SetEnv("VANTREL_PROBE_MS", c.probeMs);
  if (!c.firstAnswer.empty()) host.CallerReplies(kRequest, c.firstAnswer);
  if (!c.secondAnswer.empty())
    host.CallerReplies("\xE2\x94\x80" + kRequest, c.secondAnswer);
  DetectTerminal();
  EXPECT_EQ(Session.AnsiMode, c.ansi);
  EXPECT_EQ(ComUtf8() != 0, c.utf8);
  EXPECT_EQ(host.callerOut, c.sent);
  EXPECT_LE(host.MonotonicMs(), c.atMostMs);
  EXPECT_FALSE(ComDataWaiting());  // nothing of the answers is left
}

INSTANTIATE_TEST_SUITE_P(
    Detect, Probe,
    ::testing::Values(
        ProbeCase{"cp437", "", "\x1b[12;40R", "\x1b[12;4R", true, false,
                  kRequest + kCharsetProbe, 10},
        ProbeCase{"cp437_two_columns", "", "\x1b[12;40R", "\x1b[12;3R", true,
                  false, kRequest + kCharsetProbe, 10},
        ProbeCase{"utf8", "", "\x1b[12;40R", "\x1b[12;2R", true, true,
                  kRequest + kCharsetProbe, 10},
        ProbeCase{"utf8_case_and_blanks", " Auto ", "\x1b[12;40R",
                  "\x1b[12;2R", true, true, kRequest + kCharsetProbe, 10},
        // No answer to the second request: CP437 after its wait.
        ProbeCase{"charset_unanswered", "", "\x1b[12;40R", "", true, false,
                  kRequest + kCharsetProbe, 2100},
        // Two silent attempts; nothing else is sent.
        ProbeCase{"silent", "", "", "", false, false, kRequest + kRequest,
                  4100},
        // Tests of callers that never answer shorten each wait.
        ProbeCase{"charset_unanswered_wait_shortened", "", "\x1b[12;40R", "",
                  true, false, kRequest + kCharsetProbe, 310, "300"},
        ProbeCase{"silent_wait_shortened", "", "", "", false, false,
                  kRequest + kRequest, 610, "300"},
        ProbeCase{"silent_wait_never_lengthened", "", "", "", false, false,
                  kRequest + kRequest, 4100, "99999"},
        // A caller without ANSI is CP437 even when UTF-8 is forced.
        ProbeCase{"silent_utf8_forced", "utf8", "", "", false, false,
                  kRequest + kRequest, 4100},
        ProbeCase{"forced_cp437", "cp437", "\x1b[12;40R", "", true, false,
                  kRequest, 10},
        ProbeCase{"forced_utf8", "UTF-8", "\x1b[12;40R", "", true, true,
                  kRequest, 10},
        // A typed "[" still means ANSI; with no position to go back to the
        // probe ends at column 1.
        ProbeCase{"typed_bracket", "", "[", "\x1b[7;2R", true, true,
                  kRequest + "\r\xE2\x94\x80\x1b[6n\r   \r", 2100}),
    [](const ::testing::TestParamInfo<ProbeCase>& param) {
      return std::string(param.param.what);
    });

// A silent terminal whose drop file said ANSI: forced UTF-8 holds for it.
TEST_F(DetectTest, ForcedUtf8HoldsForASilentTerminalTheDropFileCallsAnsi) {
  host.SetEnv("VANTREL_CHARSET", "utf8");
  Session.AnsiMode = true;
  DetectTerminal();
  EXPECT_TRUE(Session.AnsiMode);
  EXPECT_TRUE(ComUtf8());
}

// The answer to the first request came after its wait, during the second
// attempt; the second request's own answer then arrives during the UTF-8
// probe, before that probe's answer, and must not be taken for it.
TEST_F(DetectTest, ALateAnswerIsNotTakenForTheCharsetAnswer) {
  host.After(2.5, [this] { host.Send("\x1b[12;40R"); });
  host.CallerReplies("\xE2\x94\x80" + kRequest, "\x1b[12;40R\x1b[12;2R");
  DetectTerminal();
  EXPECT_TRUE(Session.AnsiMode);
  EXPECT_TRUE(ComUtf8());
}

// A caller flooding from the moment it connects: the probe reads a bounded
// amount, waits a bounded time, and goes on as for no answer.
TEST_F(DetectTest, AFloodIsNoAnswerAndEndsTheProbeAtOnce) {
  const std::string floods[] = {std::string(2 << 20, 'a'), [] {
                                  std::string s;
                                  while (s.size() < (2 << 20)) s += "\x1b[1;";
                                  return s;
                                }()};
  for (const std::string& flood : floods) {
    Session.AnsiMode = false;
    host.callerIn = flood;
    int64_t start = host.MonotonicMs();
    DetectTerminal();
    EXPECT_FALSE(Session.AnsiMode);
    EXPECT_FALSE(ComUtf8());
    EXPECT_EQ(host.MonotonicMs(), start);  // no wait: the bytes kept coming
    // What it read: two purges of what has arrived (each bounded by the kit)
    // and two short listens; the rest of the flood is left unread.
    EXPECT_LT(flood.size() - host.callerIn.size(), 600u * 1024);
  }
}

// A caller trickling bytes (fewer than the byte bound per wait, so only
// the time bound can end each request) for far longer than the probe
// lasts: the probe ends on its own clock. A trickle with a "[" in it still
// counts as ANSI, as a typed "[" does, and the UTF-8 request then hears no
// answer; letters alone are no answer.
TEST_F(DetectTest, ATrickleEndsTheProbeOnItsOwnClock) {
  struct Case {
    const char* what;
    std::string piece;
    bool ansi;
  };
  const Case cases[] = {{"letters", "ab", false},
                        {"unfinished answers", "\x1b[1;", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session.AnsiMode = false;
    ComUseUtf8(false);
    const int64_t start = host.MonotonicMs();
    // A piece every 50 ms for 60 s (ended once this case is done).
    auto on = std::make_shared<bool>(true);
    for (int i = 1; i <= 1200; ++i)
      host.After(i * 0.05, [this, on, piece = c.piece] {
        if (*on) host.Send(piece);
      });
    DetectTerminal();
    const int64_t took = host.MonotonicMs() - start;
    EXPECT_EQ(Session.AnsiMode, c.ansi);
    EXPECT_FALSE(ComUtf8());
    EXPECT_GE(took, 3900);  // two whole waits of 2 s
    EXPECT_LE(took, 4100);
    *on = false;
    host.callerIn.clear();
  }
}

// --- The link in UTF-8 -----------------------------------------------------

TEST_F(DetectTest, AUtf8CallerGetsUtf8AndSendsCp437Keys) {
  host.CallerReplies(kRequest, "\x1b[12;40R");
  host.CallerReplies("\xE2\x94\x80" + kRequest, "\x1b[12;2R");
  DetectTerminal();
  ASSERT_TRUE(ComUtf8());
  host.callerOut.clear();
  ComWriteString("\x1b[5;20f\xC9\xCD\xBB");
  EXPECT_EQ(host.Sent(), "\x1b[5;20f\u2554\u2550\u2557");
  // A character split across two reads is one key; a broken one none.
  host.Send("\xC3");
  EXPECT_FALSE(ComDataWaiting());
  host.Send("\xA9" "x\xE2\x94y");
  std::string keys;
  while (ComDataWaiting()) keys += static_cast<char>(ComReadByte());
  EXPECT_EQ(keys, "\x82xy");
}

TEST_F(DetectTest, TelnetDoublesA255AfterTranscodingOnly) {
  TheDoor().Reset();
  host.linkInfo.telnet = true;
  ConnectCaller();
  ComWriteString("\xFF");
  EXPECT_EQ(host.Sent(), "\xFF\xFF");  // CP437: the byte, doubled
  host.callerOut.clear();
  ComUseUtf8(true);
  ComWriteString("\xFF");
  EXPECT_EQ(host.Sent(), "\u00A0");  // no 255 left to double
}

TEST_F(DetectTest, AReopenedLinkIsCp437Again) {
  ComUseUtf8(true);
  ComClose();
  ConnectCaller();
  EXPECT_FALSE(ComUtf8());
}

}  // namespace

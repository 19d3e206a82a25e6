// The serial-port kit over the fake host: which link it opens, the FOSSIL
// answer, telnet and line ends through purges, and the carrier-loss report.
#include "vantrel/platform/kit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vantrel/terminal/charset.h"
#include "vantrel/terminal/telnet.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

int reports = 0;
void Count() { reports++; }

class KitTest : public DoorTest {
 protected:
  KitTest() { reports = 0; }

  void Open(bool telnet) {
    host.linkInfo.telnet = telnet;
    ASSERT_TRUE(ComOpen(1, true));
    ComSetCarrierHandler(Count);
  }

  std::string ReadAll() {
    std::string got;
    while (ComDataWaiting()) got += static_cast<char>(ComReadByte());
    return got;
  }
};

TEST_F(KitTest, LinkNamedByDropFileEnvironmentOrDefault) {
  struct {
    const char* useLink;
    const char* env;  // VANTREL_COM3
    bool fossil;
    const char* opened;
  } cases[] = {
      {"", "", false, "/dev/ttyS2"},
      {"", "", true, "stdio"},
      {"", "fd:7", false, "fd:7"},
      {"", "/dev/ttyUSB0", true, "/dev/ttyUSB0"},
      {"fd:5", "fd:7", true, "fd:5"},
  };
  for (const auto& c : cases) {
    TheDoor().Reset();
    host.SetEnv("VANTREL_COM3", c.env);
    ComUseLink(c.useLink);
    ComOpen(3, c.fossil);
    EXPECT_EQ(host.linkSpec, c.opened) << c.useLink << "|" << c.env;
    ComClose();
  }
}

TEST_F(KitTest, UnopenableLinkLeavesNoAnswerAndAReason) {
  host.linkInfo.open = false;
  host.linkInfo.error = "/dev/ttyS0: No such file or directory";
  EXPECT_FALSE(ComOpen(1, true)) << "no FOSSIL answer";
  EXPECT_EQ(ComOpenError(), "/dev/ttyS0: No such file or directory");
  EXPECT_EQ(ComDataWaiting(), 0);
  EXPECT_EQ(ComReadByte(), 0);
  ComClose();
  EXPECT_EQ(host.linkCloses, 0) << "nothing was opened";
}

TEST_F(KitTest, TelnetOnlyWhenTheLinkSpeaksIt) {
  Open(false);
  host.Send(B({255, 253, 1}) + "x");
  EXPECT_EQ(ReadAll(), B({255, 253, 1}) + "x");
  ComWriteString(B({255}));
  EXPECT_EQ(host.Sent(), B({255}));
  EXPECT_EQ(reports, 0);
}

// The drop file may say what the link speaks, whatever it looks like.
TEST_F(KitTest, DropFileCanTurnTelnetOffOrOn) {
  struct {
    int16_t mode;
    bool linkSaysTelnet;
    bool telnet;
  } cases[] = {
      {-1, true, true},
      {-1, false, false},
      {0, true, false},
      {1, false, true},
  };
  for (const auto& c : cases) {
    TheDoor().Reset();
    ComUseTelnet(c.mode);
    Open(c.linkSaysTelnet);
    host.Send(B({255, 255}));
    EXPECT_EQ(ReadAll(), c.telnet ? B({255}) : B({255, 255})) << c.mode;
    ComClose();
  }
}

TEST_F(KitTest, TelnetStaysInStepAcrossAPurge) {
  using namespace telnet;
  Open(true);
  // Purged: data, a request (still answered) and half a command.
  host.Send("junk" + B({kIac, kDo, kEcho}) + "more\r" + B({kIac}));
  ComPurgeInput();
  EXPECT_EQ(host.Sent(), B({kIac, kWill, kEcho}));
  EXPECT_EQ(ReadAll(), "");
  // The rest of the command is not data; the LF of the purged CR is no ENTER.
  host.Send(B({kDo, kSuppressGoAhead}) + "\nY" + B({kIac, kIac}));
  EXPECT_EQ(ReadAll(), "Y\xff");
  EXPECT_EQ(host.callerOut,
            B({kIac, kWill, kEcho, kIac, kWill, kSuppressGoAhead}));
}

// A read that carried only telnet commands is not the end of what came.
TEST_F(KitTest, CommandsAloneDoNotHideLaterData) {
  using namespace telnet;
  Open(true);
  std::string commands;
  for (int i = 0; i < 3000; ++i) commands += B({kIac, kNop});  // past one read
  host.Send(commands + "Z");
  EXPECT_EQ(ReadAll(), "Z");
}

TEST_F(KitTest, ReplyThatCannotBeSentIsCarrierLoss) {
  using namespace telnet;
  Open(true);
  host.writeBudget = 0;
  host.Send(B({kIac, kDo, kBinary}));
  ComReadByte();
  EXPECT_NE(ComCarrierLost(), 0);
  EXPECT_EQ(ComDataWaiting(), 0);
  EXPECT_EQ(reports, 1);
}

TEST_F(KitTest, CarrierLossIsReportedFromEachSource) {
  struct {
    const char* name;
    void (*drop)(FakeHost&);
  } cases[] = {
      {"carrier line down", [](FakeHost& h) { h.carrier = false; }},
      {"hang-up signal", [](FakeHost& h) { h.hangup = true; }},
      {"end of file", [](FakeHost& h) { h.lineGone = true; }},
  };
  for (const auto& c : cases) {
    TheDoor().Reset();
    host.carrier = true;
    host.hangup = host.lineGone = false;
    reports = 0;
    Open(false);
    EXPECT_EQ(ComCarrierLost(), 0) << c.name;
    c.drop(host);
    ComReadByte();  // a read finds the end of file; no report of its own
    EXPECT_EQ(ComDataWaiting(), 0) << c.name;
    EXPECT_EQ(reports, 1) << c.name;
    EXPECT_NE(ComCarrierLost(), 0) << c.name;
    ComClose();
  }
}

TEST_F(KitTest, WriteThatMeetsCarrierLossStopsAndReports) {
  Open(true);
  host.writeBudget = 5;
  ComWriteString("0123456789");
  ComFlush();
  EXPECT_EQ(host.callerOut, "01234");
  EXPECT_EQ(reports, 1);
  ComWriteString("more");
  EXPECT_EQ(host.callerOut, "01234") << "nothing after the line is gone";
  EXPECT_EQ(reports, 2);
}

// What the door writes collects in the kit and leaves in one write when it
// is about to wait, or once 256 KB are held; telnet's doubling of 255 and
// the answers to the caller's requests are in the same write, in order.
TEST_F(KitTest, OutputLeavesInOneWriteWhenTheDoorWaits) {
  using namespace telnet;
  Open(true);
  ComWriteString("a");
  host.Send(B({kIac, kDo, kEcho}));
  EXPECT_EQ(ComReadByte(), 0);
  ComWriteString(B({255}) + "b");
  EXPECT_EQ(host.linkWrites, 0);
  EXPECT_EQ(ComDataWaiting(), 0);  // asking is what a door does before it waits
  EXPECT_EQ(host.linkWrites, 1);
  EXPECT_EQ(host.callerOut, "a" + B({kIac, kWill, kEcho, 255, 255}) + "b");

  host.callerOut.clear();
  const std::string line(100, 'x');
  for (int i = 0; i < 3000; ++i) ComWriteString(line);
  EXPECT_EQ(host.linkWrites, 2) << "one write at 256 KB";
  ComClose();
  EXPECT_EQ(host.linkWrites, 3) << "the rest as the link is given back";
  EXPECT_EQ(host.callerOut.size(), 300000u);
}

// On a serial line the output leaves in pieces of about a tenth of a
// second's worth at the line's speed, so that a stop key is not kept
// waiting behind a long write; other links (and a line whose speed is not
// known) take 256 KB at a time.
TEST_F(KitTest, SerialLinePiecesFollowTheLineSpeed) {
  struct Case {
    bool serial;
    int64_t bitsPerSecond;
    size_t piece;
  } cases[] = {
      {true, 9600, 96},      {true, 2400, 24},   {true, 115200, 1152},
      {true, 300, 16},       // never below 16 bytes
      {true, 0, 256 * 1024}, {false, 9600, 256 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitsPerSecond);
    TheDoor().Reset();
    host.linkWrites = 0;
    host.callerOut.clear();
    host.linkInfo.serial = c.serial;
    host.linkInfo.bitsPerSecond = c.bitsPerSecond;
    Open(false);
    EXPECT_EQ(ComPieceSize(), c.piece);
    const std::string text(c.piece - 1, 'x');
    ComWriteString(text);
    EXPECT_EQ(host.linkWrites, 0) << "less than a piece waits";
    ComWriteString("y");
    EXPECT_EQ(host.linkWrites, 1) << "a whole piece goes";
    EXPECT_EQ(host.callerOut, text + "y");
  }
}

// What a loop that sends as fast as it can relies on: the count moves with
// each write that leaves, and bytes already received are served without
// reading the line again.
TEST_F(KitTest, SendCountAndBytesAlreadyReceived) {
  Open(false);
  const uint64_t before = ComSendCount();
  ComFlush();
  EXPECT_EQ(ComSendCount(), before) << "nothing to send";
  ComWriteString("a");
  ComFlush();
  EXPECT_EQ(ComSendCount(), before + 1);
  host.Send("xy");
  EXPECT_EQ(ComReadReceivedByte(), 0) << "the line is not read";
  EXPECT_EQ(ComReadByte(), 'x');
  host.Send("z");
  EXPECT_EQ(ComReadReceivedByte(), 'y');
  EXPECT_EQ(ComReadReceivedByte(), 0);
  EXPECT_EQ(ComReadByte(), 'z');
}

int64_t dueAt = 0;
int64_t Due() { return dueAt; }

// A caller who takes no output is gone after 60 s, or 1 s once the time
// limit or the inactivity time-out is due; one who takes it slowly stays.
TEST_F(KitTest, CallerWhoStopsReadingIsGone) {
  struct Case {
    const char* name;
    int64_t dueInMs;  // when the session's limits are due; -1: not set
    std::function<void(FakeHost&)> script;
    bool gone;
    int64_t afterMs;  // on the fake clock, when the write gave up or ended
    const char* stallSetting = nullptr;  // VANTREL_STALL_MS
  } cases[] = {
      {"stops reading", -1, nullptr, true, 60000},
      {"limits due in 20 s", 20000, nullptr, true, 20000},
      {"limits due already", 0, nullptr, true, 1000},
      {"hang-up signal meanwhile", -1,
       [](FakeHost& h) { h.After(5, [&h] { h.hangup = true; }); }, true, 5000},
      // A serial line with nothing attached: no CTS, so it takes nothing,
      // and no DCD; the carrier is looked at while the write waits.
      {"serial line's carrier drops meanwhile", -1,
       [](FakeHost& h) {
         h.linkInfo.serial = true;
         h.After(5, [&h] { h.carrier = false; });
       },
       true, 5000},
      {"reads a little every 40 s", -1,
       [](FakeHost& h) {
         for (int i = 1; i <= 3; ++i)
           h.After(40 * i, [&h, i] { h.readBudget = i == 3 ? -1 : 5; });
       },
       false, 120000},
      // Tests of a stalled caller shorten the wait; nothing lengthens it.
      {"stall setting 3000", -1, nullptr, true, 3000, "3000"},
      {"stall setting above the rule", -1, nullptr, true, 60000, "90000"},
      {"stall setting 0", -1, nullptr, true, 60000, "0"},
      {"stall setting not a number", -1, nullptr, true, 60000, "3s"},
      {"stall setting negative", -1, nullptr, true, 60000, "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TheDoor().Reset();
    FakeHost fresh;
    if (c.stallSetting) fresh.SetEnv("VANTREL_STALL_MS", c.stallSetting);
    SetHost(&fresh);
    reports = 0;
    if (c.script) c.script(fresh);
    ComOpen(1, true);
    ComSetCarrierHandler(Count);
    dueAt = fresh.MonotonicMs() + c.dueInMs;
    ComSetWriteDeadline(c.dueInMs < 0 ? nullptr : Due);
    fresh.readBudget = 10;
    ComWriteString(std::string(100, 'x'));
    ComFlush();
    EXPECT_EQ(reports, c.gone ? 1 : 0);
    EXPECT_EQ(ComCarrierLost() != 0, c.gone);
    EXPECT_EQ(fresh.MonotonicMs(), c.afterMs);
    EXPECT_EQ(fresh.callerOut.size(), c.gone ? 10u : 100u);
    ComClose();
    SetHost(&host);
  }
}

}  // namespace

namespace {

// A UTF-8 caller on telnet: the text is transcoded straight into the
// buffer, pieces carrying the parser's state, and the line carries what
// transcoding the whole text and then doubling 255s would give.
TEST_F(KitTest, Utf8CallerGetsTheWholeTextTranscodedOnTelnet) {
  Open(true);
  ComUseUtf8(true);
  const std::string pieces[] = {"plain \xDB\xB0", "\x1b[1;3", "1m\xFF\xC4",
                                "\x1b", "[0m\xFF\xFE end"};
  std::string all;
  for (const std::string& p : pieces) {
    ComWriteString(p);
    all += p;
  }
  ComFlush();
  Utf8OutState state;
  EXPECT_EQ(host.callerOut, TelnetEscape(Cp437ToUtf8Text(all, state)));
  EXPECT_EQ(host.callerOut.find('\xFF'), std::string::npos);
}

}  // namespace

// Bytes that carry no key (telnet requests, UTF-8 characters without a
// CP437 key) are read a bounded amount per look at the line, and the
// answers they ask for are bounded too: the input loop gets its turn, and
// a peer that asks faster than it reads does not grow the door.
TEST_F(KitTest, BytesWithoutKeysAreReadAndAnsweredWithinBounds) {
  const std::string doTtype = B({255, 253, 24});
  struct Case {
    const char* name;
    bool telnet, utf8;
    std::string unit;
  } cases[] = {
      {"refused telnet requests", true, false, doTtype},
      {"UTF-8 without a key", false, true, "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheDoor().Reset();
    Open(c.telnet);
    ComUseUtf8(c.utf8);
    std::string flood;
    for (size_t i = 0; i < 4 * 1024 * 1024 / c.unit.size(); ++i) flood += c.unit;
    host.callerOut.clear();
    host.Send(flood + "x");
    EXPECT_EQ(ComDataWaiting(), 0);
    EXPECT_GT(host.callerIn.size(), flood.size() - 256 * 1024)
        << "one look read on through the flood";
    ComFlush();
    EXPECT_LE(host.callerOut.size(), 4096u) << "answers past the bound";
    if (c.telnet) {
      EXPECT_EQ(host.callerOut.substr(0, 3), B({255, 252, 24}));
    }
    int looks = 0;
    while (!ComDataWaiting() && looks < 10000) ++looks;
    EXPECT_EQ(ComReadByte(), 'x') << "the key after the flood";
  }
}

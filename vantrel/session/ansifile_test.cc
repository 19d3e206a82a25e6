#include <functional>
#include <string>
#include <vector>

#include "vantrel/dropfile/session.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/terminal/screen.h"
#include "tests/test_support.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

// Records each write to the caller with the local scrolling region at the
// time, and lets a test act between the blocks of a display.
class LinkRecorder : public FakeHost {
 public:
  struct Write {
    std::string bytes;
    int regionBottom;
  };
  std::vector<Write> writes;
  // Runs once, while the display's first write to the link is on its way.
  std::function<void()> duringFirstWrite;

  int64_t LinkWrite(std::string_view bytes, int64_t waitMs) override {
    writes.push_back({std::string(bytes), console::Model().RegionBottom()});
    if (duringFirstWrite && writes.back().regionBottom == 25) {
      duringFirstWrite();
      duringFirstWrite = nullptr;
    }
    return FakeHost::LinkWrite(bytes, waitMs);
  }

  // The sizes of the writes made while the text area was widened (the
  // display itself; the rest goes with the pause's prompt).
  std::vector<size_t> Blocks() const {
    std::vector<size_t> sizes;
    for (const Write& w : writes)
      if (w.regionBottom == 25) sizes.push_back(w.bytes.size());
    return sizes;
  }
};

// Printable bytes, so the local screen shows them; the last one is "Z".
std::string Picture(size_t size) {
  std::string bytes;
  for (size_t i = 0; i + 1 < size; ++i) bytes += static_cast<char>('a' + i % 26);
  return bytes + "Z";
}

class AnsiFileTest : public DoorTest {
 protected:
  AnsiFileTest() {
    SetHost(&link);
    Session.LocalDisplay = true;
    Session.AnsiMode = true;
    Session.ColorMode = true;
    Session.Command.local = true;  // started by hand: nothing to write back
    Session.MinutesLeft = 600;
    Session.DoorStartMinutes = MinutesSinceMidnight();
    Session.CallTimeMinutes = Session.DoorStartMinutes;
    TheDoor().keyTimeoutSeconds = 3000;
    Session.LocalMode = false;
    console::SetScrollRegion(1, 23);
    ConnectCaller();
  }

  // Shows the file and answers the pause that follows with ENTER.
  void Show(std::string name) {
    link.After(1, [this] { link.Send("\r"); });
    ShowAnsiFile(name);
  }

  LinkRecorder link;
};

TEST_F(AnsiFileTest, EmptyFileSendsNothingThenPauses) {
  WriteFile("EMPTY.ANS", "");
  Show("EMPTY.ANS");
  EXPECT_TRUE(link.Blocks().empty());
  EXPECT_EQ(console::Model().RegionBottom(), 23);
  EXPECT_NE(link.Sent().find(" Press ("), std::string::npos);
}

// The file goes out whole, in as few writes as the link's buffer allows:
// a small picture leaves with the pause's prompt, a big one in one write of
// its own before the prompt (256 KB at a time).
TEST_F(AnsiFileTest, WholeFileGoesOutInFewWrites) {
  struct Case {
    size_t size;
    std::vector<size_t> whileShown;
  } cases[] = {
      {600, {}},
      {512, {}},
      {1, {}},
      {200 * 1024, {200 * 1024}},
      {300 * 1024, {256 * 1024, 44 * 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    link.writes.clear();
    link.Sent().clear();
    const std::string picture = Picture(c.size);
    WriteFile("PIC.ANS", picture);
    Show("PIC.ANS");
    EXPECT_EQ(link.Blocks(), c.whileShown);
    EXPECT_EQ(link.Sent().substr(0, picture.size()), picture);
    EXPECT_EQ(link.writes.size(), c.whileShown.size() + 2)
        << "the rest with the prompt, then the line end after ENTER";
    EXPECT_EQ(console::Model().RegionBottom(), 23);
  }
}

// Keys come in while a piece of the file is out (the blocks themselves are
// queued at once) and are taken one per block of 256: a stop key stops the
// display at the next block, any other key is passed over. The line here
// is a fast serial one whose pieces are 64 KB, so that output leaves while
// the picture is shown.
TEST_F(AnsiFileTest, StopKeysEndTheDisplayAtTheNextBlock) {
  constexpr size_t kPiece = 65536, kWhole = 200 * 1024;
  link.linkInfo.serial = true;
  link.linkInfo.bitsPerSecond = kPiece * 100;
  ConnectCaller();
  struct Case {
    std::string keys;
    bool fromCaller;
    bool beforeTheDisplay;  // received before the first block
    size_t shown;
  } cases[] = {
      {"q", true, false, kPiece},
      {"Q", true, false, kPiece},
      {"x", true, false, kPiece},
      {"X", true, false, kPiece},
      {" ", true, false, kPiece},
      {"k", false, false, kPiece},  // any key at the sysop's keyboard
      {"a", true, false, kWhole},   // not a stop key
      {"\x1b[A", true, false, kWhole},  // a cursor key neither
      // Keys that came together are taken one per block.
      {"abq", true, false, kPiece + 2 * 256},
      {"q", true, true, 0},
      {"aq", true, true, 256},
  };
  const std::string picture = Picture(kWhole);
  WriteFile("LONG.ANS", picture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    link.Sent().clear();
    link.writes.clear();
    auto press = [&] {
      if (c.fromCaller) {
        link.Send(c.keys);
      } else {
        link.Type(c.keys);
      }
    };
    if (c.beforeTheDisplay) {
      press();
    } else {
      link.duringFirstWrite = press;
    }
    // The display, then the pause's input as PressEnter reads it, to see
    // what keys the display left.
    link.After(1, [this] { link.Send("\r"); });
    std::string name = "LONG.ANS";
    ShowAnsiFile(name, {.waitForEnter = false, .stoppable = true});
    const std::string left = GetInput({.maxLength = 80,
                                       .promptFg = LightCyan,
                                       .echoFg = Black,
                                       .echo = false})
                                 .value_or("-1");
    link.duringFirstWrite = nullptr;
    size_t shown = 0;
    while (shown < picture.size() && link.Sent()[shown] == picture[shown])
      ++shown;
    EXPECT_EQ(shown, c.shown);
    // The keys were taken by the display: the pause saw none of them, not
    // even the rest of a cursor-key sequence.
    EXPECT_EQ(left, "");
  }
}

// On a slow serial line the file leaves a tenth of a second's worth at a
// time, and a stop key pressed while the first piece is out ends the
// display after it: at 9600 bps after 96 bytes, not after 64 KB (68 s).
TEST_F(AnsiFileTest, StopKeyOnASlowSerialLineEndsTheDisplayAfterOnePiece) {
  struct Case {
    int64_t bitsPerSecond;
    size_t piece;
  } cases[] = {{9600, 96}, {2400, 24}, {57600, 576}};
  const std::string picture = Picture(64 * 1024);
  WriteFile("LONG.ANS", picture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitsPerSecond);
    link.linkInfo.serial = true;
    link.linkInfo.bitsPerSecond = c.bitsPerSecond;
    ConnectCaller();
    link.Sent().clear();
    link.writes.clear();
    link.duringFirstWrite = [&] { link.Send("q"); };
    Show("LONG.ANS");
    for (size_t size : link.Blocks()) EXPECT_LE(size, c.piece);
    size_t shown = 0;
    while (shown < picture.size() && link.Sent()[shown] == picture[shown])
      ++shown;
    EXPECT_EQ(shown, c.piece);
  }
}

TEST_F(AnsiFileTest, MissingFileSaysSoAndDoesNotPause) {
  ShowAnsiFile("  NOPE.ANS ");
  size_t said = link.Sent().find("File not found!");
  ASSERT_NE(said, std::string::npos);
  EXPECT_NE(link.Sent().find('\a', said), std::string::npos);  // a bell
  EXPECT_EQ(link.Sent().find(" Press ("), std::string::npos);
  EXPECT_GE(link.sleptMs, 1900);
  EXPECT_LE(link.sleptMs, 2000);
  // Centred on its own line, in light red.
  EXPECT_EQ(Row(2).substr(31, 15), "File not found!");
  EXPECT_EQ(console::Model().Attr(2, 32), 12);
}

TEST_F(AnsiFileTest, LocalSessionShowsTheFileOnlyLocally) {
  ComClose();
  Session.LocalMode = true;
  WriteFile("PIC.ANS", "\x1b[2;5HHello");
  link.After(1, [this] { link.Type("\r"); });
  ShowAnsiFile(" PIC.ANS");  // the name is trimmed before it is looked up
  EXPECT_EQ(Row(2).substr(4, 5), "Hello");
  EXPECT_TRUE(link.writes.empty());
}

}  // namespace

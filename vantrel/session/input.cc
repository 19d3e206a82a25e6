// The input routine: the door's one wait. Each turn checks the limits,
// refreshes the status line, watches the carrier, takes at most one byte
// from the caller and one local key, and acts on them: single keys, lines
// with echo, backspace and word wrap, arrow keys as words, the time-out and
// the sysop's console keys. A turn that finds nothing to read sleeps until
// input arrives or the next moment a turn could find something changed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/node.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/bios.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/trust.h"
#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDelete = 127;  // what many terminals send for Backspace
constexpr int32_t kDaySeconds = 86400;
constexpr int32_t kStatusEvery = 30;  // seconds between status refreshes
constexpr int kScreenRight = 80;

// The arrow keys, from either side, and the words they come back as. A
// caller's scan-code arrows (a zero byte, then H, P, K or M) are decoded
// with the ANSI ones (remotekeys.h).
struct Arrow {
  KeyName key;
  const char* word;
};
constexpr Arrow kArrows[] = {
    {KeyName::kUp, "UP"},
    {KeyName::kDown, "DOWN"},
    {KeyName::kLeft, "LEFT"},
    {KeyName::kRight, "RIGHT"},
};

const char* ArrowWord(Key key) {
  for (const Arrow& a : kArrows)
    if (a.key == key.name) return a.word;
  return nullptr;
}

}  // namespace

// What one input leaves for the next.
struct InputHolds {
  // A local key read in a turn whose caller byte already ended the input
  // is kept for the next input, so neither side's key is lost.
  Key heldLocalKey;
  int heldViewer = -1;
  // The door's tick after each status refresh, and whether it runs now.
  std::function<void()> waitTick;
  bool inTick = false;
};

namespace {

InputHolds& Holds() { return TheDoor().input.Get(); }

// A key of the sysop's: from the local console, or from an attached viewer
// (then KeyViewer names it; the console's is -1).
Key ReadLocalKey() {
  Key key = Holds().heldLocalKey;
  Holds().heldLocalKey = Key();
  if (key) {
    SetKeyViewer(Holds().heldViewer);
    return key;
  }
  SetKeyViewer(-1);
  key = console::ReadKey();
  if (key) return key;
  ServiceNode();
  return ReadViewerKey();
}

enum class Outcome { kGoOn, kFinish, kQuick };

struct Call {
  const AskOptions& options;
  std::vector<std::string> wrapped;  // earlier lines moved off by word wrap
  size_t wrappedLength = 0;
  int startCol = 1;     // where the first line's text begins
  bool belled = false;  // a key was refused since the line last went quiet
  std::string text;     // typed so far on the line being edited
};

size_t Length(const Call& call) {
  return call.text.size() + call.wrappedLength;
}

void Backspace(Call& call) {
  if (!call.text.empty()) {
    SendBackspace();
    call.text.pop_back();
  }
  if (!call.text.empty() || call.wrapped.empty()) return;
  // Back to the end of the previous line.
  call.text = call.wrapped.back();
  call.wrapped.pop_back();
  const int length = static_cast<int>(call.text.size());
  const int col = length + (call.wrapped.empty() ? call.startCol : 1);
  const int row = std::max(CursorRow() - 1, 1);
  DisplayText("", {.row = row, .col = col});
  call.wrappedLength = 0;
  for (const std::string& line : call.wrapped) call.wrappedLength += line.size();
}

// The partial word at the end of a full line moves to the next line. Only
// an echoed input wraps: without echo nothing is on the screen to move, and
// the text stays whole either way.
void WordWrap(Call& call) {
  if (!call.options.echo || CursorCol() < kScreenRight) return;
  std::string& text = call.text;
  size_t blank = text.rfind(' ');
  if (blank == std::string::npos) return;
  std::string partial = text.substr(blank + 1);
  call.wrapped.push_back(text.substr(0, blank + 1));
  call.wrappedLength += blank + 1;
  int from = CursorCol() - static_cast<int>(partial.size());
  TheDoor().suppressMarkup = true;
  DisplayText(std::string(partial.size(), ' '), {.fg = call.options.echoFg,
                                                 .bg = call.options.echoBg,
                                                 .col = from < 1 ? 1 : from,
                                                 .newLine = true});
  if (!partial.empty()) {
    TheDoor().suppressMarkup = true;
    DisplayText(partial,
                {.fg = call.options.echoFg, .bg = call.options.echoBg});
  }
  text = partial;
}

Outcome Printable(Call& call, uint8_t code) {
  TheDoor().lastKeyTime = SecondsSinceMidnight();
  TheDoor().suppressMarkup = true;
  const AskOptions& o = call.options;
  bool limited = o.maxLength > 0;
  if (limited && Length(call) >= static_cast<size_t>(o.maxLength) &&
      !o.autoReturn) {
    // The caller's bell, once for a burst of keys refused together (2 MB
    // pasted would be 2 million bells back).
    if (!call.belled) DisplayText("", {.beep = true});
    call.belled = true;
    return Outcome::kGoOn;
  }
  std::string ch(1, static_cast<char>(code));
  if (o.echo) DisplayText(ch, {.fg = o.echoFg, .bg = o.echoBg});
  TheDoor().suppressMarkup = false;
  call.text += ch;
  WordWrap(call);
  if (limited && Length(call) >= static_cast<size_t>(o.maxLength) &&
      o.autoReturn)
    return Outcome::kFinish;
  return Outcome::kGoOn;
}

// Backspace, ENTER and printable characters, from either side. Which codes
// are text is the one rule of IsTextCode: a caller's UTF-8 letters arrive
// here as their CP437 codes (the kit transcodes them) and count as typed.
Outcome Edit(Call& call, Key key) {
  if (!key.IsChar()) return Outcome::kGoOn;
  if (key.ch == kBackspace || key.ch == kDelete) {
    Backspace(call);
    return Outcome::kGoOn;
  }
  if (key.ch == kEnter) return Outcome::kFinish;
  if (IsTextCode(key.ch)) return Printable(call, key.ch);
  return Outcome::kGoOn;  // other control characters are ignored
}

// A key from the caller: a byte, or a cursor key decoded from a sequence.
Outcome RemoteKey(Call& call, Key key) {
  const char* word = ArrowWord(key);
  if (word) {
    if (!TheDoor().arrowKeys) return Outcome::kGoOn;  // no key of ours
    call.text = word;
    return Outcome::kFinish;
  }
  return Edit(call, key);
}

Outcome LocalKey(Call& call, Key key) {
  Outcome outcome = Edit(call, key);
  if (outcome != Outcome::kGoOn) return outcome;
  TheDoor().lastKeyTime = SecondsSinceMidnight();
  const char* word = ArrowWord(key);
  if (word && TheDoor().arrowKeys) {
    call.text = word;
    return Outcome::kFinish;
  }
  if (key.IsChar(kEscape) && TheDoor().chatActive) {
    call.text = std::string(1, static_cast<char>(kEscape));
    return Outcome::kQuick;
  }
  // Keys typed where the caller may sit are input, never sysop commands;
  // a viewer's peer was proven the door's uid or root when it attached.
  if (KeyViewer() >= 0) {
    ViewerSysopKey(key);
  } else if (ConsoleKeysTrusted()) {
    SysopKey(key);
  }
  return Outcome::kGoOn;
}

// The door's tick, never inside itself nor over the sysop's chat; whatever
// it shows, typing goes on where the cursor was.
void RunWaitTick() {
  InputHolds& holds = Holds();
  if (!holds.waitTick || holds.inTick || TheDoor().chatActive) return;
  const int row = CursorRow(), col = CursorCol();
  struct Guard {
    ~Guard() { Holds().inTick = false; }
  } guard;
  holds.inTick = true;
  holds.waitTick();
  if (CursorRow() != row || CursorCol() != col)
    DisplayText("", {.row = row, .col = col});
}

void FinishNormally(Call& call) {
  if (call.options.newLine) NewLines(1);
  std::string whole;
  for (const std::string& line : call.wrapped) whole += line;
  call.text = whole + call.text;
}

// Whole seconds since start on the wall clock, counted across midnight.
int32_t SecondsSince(int32_t start) {
  int32_t elapsed = SecondsSinceMidnight() - start;
  return elapsed < 0 ? elapsed + kDaySeconds : elapsed;
}

// How long an idle turn that began in wall-clock second turnSecond may
// sleep: until the next thing a turn can find changed. That is the next
// status refresh (every 30 s, which is also where the minutes shown and the
// time limit change), the inactivity time-out and the idle refresh of a
// serial line, or this input's own time-out; input and signals wake the
// wait anyway.
int64_t IdleWaitMs(int32_t turnSecond, int32_t start, int64_t timeout) {
  ClockTime t = TheHost().Now();
  int32_t second = t.hour * 3600 + t.minute * 60 + t.second;
  if (second != turnSecond) return 0;  // the turn ran into the next second
  int64_t seconds = kStatusEvery - second % kStatusEvery;
  seconds = std::min<int64_t>(seconds, std::max(1, SecondsUntilCheck()));
  if (timeout != 0)
    seconds = std::min<int64_t>(
        seconds, std::max<int64_t>(1, timeout + 1 - SecondsSince(start)));
  return seconds * 1000 - t.millisecond;
}

}  // namespace

std::optional<std::string> GetInput(const AskOptions& options) {
  At(LocGetInput);
  Host& host = TheHost();
  Call call{options};

  console::SetCursorVisible(true);
  const int32_t start = SecondsSinceMidnight();
  TheDoor().lastKeyTime = start;
  DisplayText(options.prompt, {.fg = options.promptFg,
                               .bg = options.promptBg,
                               .row = options.row,
                               .col = options.col,
                               .markup = options.markup});
  // Typing begins after the prompt; backspace returns the cursor there.
  call.startCol = CursorCol();
  const int64_t limit =
      std::llabs(static_cast<int64_t>(options.timeoutSeconds));
  bool tookByte = false;  // the last turn took a byte from the caller

  for (;;) {
    CheckTime();

    // The status refresh (and with it the time accounting that the time
    // limit rests on) runs once for each 30-second mark of the clock, also
    // for a mark passed while the door was busy elsewhere, in a pause
    // between two inputs: otherwise a caller who keeps the door in pauses
    // across every mark would keep the time limit from ever being seen.
    int32_t now = SecondsSinceMidnight();
    int32_t mark = now / kStatusEvery;
    if (TheDoor().statusMark < 0 ? now % kStatusEvery == 0
                               : mark != TheDoor().statusMark) {
      ShowStatusLine();
      RunWaitTick();
    }
    TheDoor().statusMark = mark;

    const bool remote = !Session.LocalMode;
    // A hang-up signal ends a board-local session the same way: the board
    // kills what does not go.
    if ((remote && ComCarrierLost()) || host.HangupRequested()) CarrierLost();

    bool gotByte = false;
    Key remoteKey;
    // A zero byte is a byte too: the first half of a scan-code key. Right
    // after a byte, only what its read brought is taken: a byte that came
    // since wakes this turn's wait at once, so the line is not asked first.
    if (remote && (tookByte ? ComHasReceived() : ComDataWaiting())) {
      int byte = ComReadByte();
      gotByte = true;
      remoteKey =
          CallerKeys().Feed(static_cast<uint8_t>(byte), host.MonotonicMs());
      if (TheDoor().useFossil && remoteKey.IsChar('*')) remoteKey = Key();
    }
    tookByte = gotByte;

    Key localKey = ReadLocalKey();

    Outcome outcome = Outcome::kGoOn;
    if (remoteKey) outcome = RemoteKey(call, remoteKey);
    if (localKey) {
      if (outcome == Outcome::kGoOn) {
        outcome = LocalKey(call, localKey);
      } else {
        Holds().heldLocalKey = localKey;
        Holds().heldViewer = KeyViewer();
      }
    }
    if (outcome == Outcome::kFinish) {
      FinishNormally(call);
      return call.text;
    }
    if (outcome == Outcome::kQuick) return call.text;

    if (limit != 0 && SecondsSince(start) > limit) {
      call.text = "-1";
      return std::nullopt;
    }

    // Nothing came this turn. A byte that arrives from here on wakes the
    // wait at once, so the line is not read again before it.
    if (!gotByte && !localKey) {
      // The burst, if any, is over once the line had no more to give: a
      // turn that only used up a full piece does not end it.
      if (ComLineDrained()) call.belled = false;
      console::Flush();
      ComFlush();
      int64_t wait = IdleWaitMs(now, start, limit);
      // A lone ESC from the sysop is told from a key sequence after 50 ms.
      if (console::KeyPending()) wait = std::min<int64_t>(wait, 50);
      if (int64_t node = NodeWaitMs(); node >= 0)
        wait = std::min<int64_t>(wait, node);
      host.WaitForInput(wait);
    }
  }
}

void SetWaitTick(std::function<void()> tick) {
  Holds().waitTick = std::move(tick);
}

}  // namespace vantrel::detail

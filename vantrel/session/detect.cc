// Terminal detection: ask the caller's terminal where its cursor is; any
// answer proves ANSI (the door looks only for the "[" of it). A terminal
// that answered is then asked whether it decodes UTF-8: one UTF-8
// character drawn at the start of the line, and where the cursor went.
//
// Whatever the caller sends meanwhile, each request listens for at most
// kAnswerWaitMs and kMaxHeardBytes: more bytes than any answer has are a
// flood, taken as no answer.
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

namespace {

// VANTREL_PROBE_MS shortens it for tests whose callers leave a request
// unanswered.
constexpr int64_t kAnswerWaitMs = 2000;
// An answer is a dozen bytes; a caller typing meanwhile adds a few.
constexpr int kMaxHeardBytes = 256;
// U+2500, the box-drawing line: one column on a UTF-8 terminal, three
// CP437 glyphs on one that shows bytes.
constexpr const char* kWideInCp437 = "\xE2\x94\x80";

struct Heard {
  bool bracket = false;   // a "[" came (the ANSI test)
  bool answered = false;  // a whole cursor-position answer came
  int row = 0, col = 0;   // its position
};

std::string Esc() { return "\x1b"; }

// Sends request and listens until a whole answer is in (other than one at
// stale, when given), the wait is over or a flood has come.
Heard Listen(const std::string& request, const Heard* stale) {
  ComPurgeInput();
  ComWriteString(request);
  console::Flush();
  Host& host = TheHost();
  const int64_t end =
      host.MonotonicMs() + ShortenedWaitMs("VANTREL_PROBE_MS", kAnswerWaitMs);
  CursorAnswerReader reader;
  Heard heard;
  for (int taken = 0;;) {
    while (ComDataWaiting()) {
      if (++taken > kMaxHeardBytes) return Heard{};  // a flood, no answer
      uint8_t byte = static_cast<uint8_t>(ComReadByte());
      if (byte == '[') heard.bracket = true;
      if (!reader.Feed(byte, nullptr)) continue;
      if (stale && reader.Row() == stale->row && reader.Col() == stale->col)
        continue;
      heard.answered = true;
      heard.row = reader.Row();
      heard.col = reader.Col();
      return heard;
    }
    int64_t now = host.MonotonicMs();
    if (now >= end) return heard;
    host.WaitForInput(end - now);
    // A viewer attaching or typing would wake this wait again and again.
    ServiceNode();
  }
}

// The terminal has answered (ansi): does it decode UTF-8? The character
// goes at column 1 (a CR first, so it cannot wrap); the cursor then stands
// at column 2 on a UTF-8 terminal, at 4 on one that shows bytes. What it
// drew is blanked and the cursor put back where the first answer had it,
// all in the same write. No answer keeps CP437. stale: the first answer
// may have come late, and its request's own answer may still be coming.
bool DecodesUtf8(const Heard& ansi, bool stale) {
  const std::string esc = Esc();
  std::string request = "\r" + std::string(kWideInCp437) + esc + "[6n\r   ";
  request += ansi.answered ? esc + "[" + std::to_string(ansi.row) + ";" +
                                 std::to_string(ansi.col) + "H"
                           : "\r";
  Heard heard = Listen(request, stale && ansi.answered ? &ansi : nullptr);
  ComPurgeInput();
  return heard.answered && heard.col == 2;
}

}  // namespace

void DetectTerminal() {
  At(LocDetectTerminal);
  if (Session.LocalMode) {
    Session.AnsiMode = true;  // the local console is ANSI by construction
    return;
  }
  // VANTREL_CHARSET: auto (the default), cp437 or utf8.
  const std::string charset = Upper(Trim(TheHost().Env("VANTREL_CHARSET")));
  const bool forcedUtf8 = charset == "UTF8" || charset == "UTF-8";
  for (int attempt = 0; attempt < 2; ++attempt) {
    Heard heard = Listen(Esc() + "[6n", nullptr);
    if (!heard.bracket) continue;
    Session.AnsiMode = true;
    ComPurgeInput();  // swallow the rest of the answer
    if (forcedUtf8 || charset == "CP437")
      ComUseUtf8(forcedUtf8);
    else
      ComUseUtf8(DecodesUtf8(heard, attempt > 0));
    return;
  }
  // No answer: the drop file's word on ANSI stands, and the setting with
  // it; a caller without ANSI is CP437 whatever the setting.
  ComUseUtf8(forcedUtf8 && Session.AnsiMode);
}

}  // namespace vantrel::detail

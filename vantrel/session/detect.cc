// Terminal detection: ask the caller's terminal where its cursor is; any
// answer proves ANSI. The door only looks for the "[" of the answer.
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/session/node.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace {

constexpr int64_t kAnswerWaitMs = 2000;

// Takes every byte waiting now into seen.
void Take(std::string& seen) {
  while (ComDataWaiting()) seen += static_cast<char>(ComReadByte());
}

// One request: true when the terminal answered with a "[".
bool Ask() {
  ComPurgeInput();
  ComWriteString(Session.EscText.empty() ? std::string("\x1b") + "[6n"
                                         : Session.EscText + "[6n");
  console::Flush();
  Host& host = TheHost();
  int64_t end = host.MonotonicMs() + kAnswerWaitMs;
  std::string seen;
  for (;;) {
    Take(seen);
    size_t open = seen.find('[');
    // The whole answer is in (through its final "R"): no need to wait on.
    if (open != std::string::npos && seen.find('R', open) != std::string::npos)
      break;
    int64_t now = host.MonotonicMs();
    if (now >= end) break;
    host.WaitForInput(end - now);
    // A viewer attaching or typing would wake this wait again and again.
    ServiceNode();
  }
  Take(seen);
  if (seen.find('[') == std::string::npos) return false;
  ComPurgeInput();  // swallow the rest of the answer
  return true;
}

}  // namespace

void DetectTerminal() {
  At(LocDetectTerminal);
  if (Session.LocalMode == 1) {
    Session.AnsiMode = -1;  // the local console is ANSI by construction
    return;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (Ask()) {
      Session.AnsiMode = -1;
      return;
    }
  }
}

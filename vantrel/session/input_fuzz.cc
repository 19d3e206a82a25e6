// Any bytes from the caller: the input routine never fails, and what it
// returns is text (CP437 characters by the one rule for a caller's text), an
// arrow word or the time-out's "-1".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/dropfile/session.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/kit.h"
#include "vantrel/testing/seam.h"
#include "vantrel/platform/context.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

namespace {

bool Acceptable(const std::string& text) {
  if (text == "-1" || text == "UP" || text == "DOWN" || text == "LEFT" ||
      text == "RIGHT")
    return true;
  for (char c : text)
    if (!IsTextCode(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FakeHost host;
  SetHost(&host);
  TheDoor().Reset();
  Session.LocalDisplay = true;
  Session.AnsiMode = (data[0] & 1) != 0;
  Session.ColorMode = Session.AnsiMode;
  TheDoor().arrowKeys = data[0] & 2 ? 1 : 0;
  Session.MinutesLeft = 600;
  Session.DoorStartMinutes = MinutesSinceMidnight();
  Session.CallTimeMinutes = Session.DoorStartMinutes;
  TheDoor().keyTimeoutSeconds = 3000;
  Session.Command.local = true;  // started by hand: nothing to write back
  ComOpen(1, false);
  host.Send(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const int16_t maxLength = data[0] >> 4;  // 0 (no limit) to 15
  while (!host.callerIn.empty() || ComDataWaiting()) {
    const std::string text = GetInput({.maxLength = maxLength,
              .promptFg = LightCyan,
              .echoFg = LightGreen,
              .timeoutSeconds = 2,
              .autoReturn = (data[0] & 4) != 0,
              .echo = (data[0] & 8) != 0})
                                 .value_or("-1");
    if (!Acceptable(text)) std::abort();
  }
  SetHost(nullptr);
  return 0;
}

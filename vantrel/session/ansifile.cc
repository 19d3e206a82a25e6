// Sends a prepared screen file (ANSI art such as the sign-on picture) to both
// screens exactly as stored, in blocks between which the caller or the
// sysop may stop it, then waits for ENTER.
#include <string>

#include "vantrel/screen/display.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace {

constexpr size_t kBlock = 256;

bool IsStopKey(int16_t code) {
  return code == 'Q' || code == 'q' || code == 'X' || code == 'x' ||
         code == ' ';
}

// One key from the caller per block. The byte goes through the caller's key
// decoder, and a sequence it begins is taken whole while its bytes are
// there, so a cursor key pressed during the picture neither stops it nor
// reaches the next input as text.
bool CallerStops() {
  int16_t byte = ComReadByte();
  if (byte == 0) return false;
  RemoteKeyDecoder& keys = CallerKeys();
  int16_t code = keys.Feed(static_cast<uint8_t>(byte), TheHost().MonotonicMs());
  while (code == 0 && keys.Pending() && ComDataWaiting()) {
    code = keys.Feed(static_cast<uint8_t>(ComReadByte()),
                     TheHost().MonotonicMs());
  }
  return IsStopKey(code);
}

}  // namespace

void ShowAnsiFile(std::string& name, int16_t waitMode, int16_t abortable) {
  At(LocShowAnsiFile);
  name = Trim(name);
  if (FileExists(name) == 0) {
    NewLines(1);
    DisplayText("File not found!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
    DelaySeconds(2);
    return;
  }

  // The picture may use rows 24 and 25, where the status lines live.
  console::SetScrollRegion(1, 25);
  const std::string bytes = ReadFileBytes(name);
  const bool remote = Session.LocalMode == 0;
  for (size_t at = 0; at < bytes.size();) {
    if (remote && abortable == 1 && CallerStops()) break;
    if (!console::ReadKey().empty() && abortable == 1) break;
    std::string block = bytes.substr(at, kBlock);
    at += block.size();
    console::Write(block);
    if (remote) ComWriteString(block);
  }
  console::SetScrollRegion(1, 23);

  if (waitMode == 1) PressEnter();
}

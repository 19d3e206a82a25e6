// Sends a prepared screen file (ANSI art such as the sign-on picture) to both
// screens exactly as stored, in blocks between which the caller or the
// sysop may stop it, then waits for ENTER.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "vantrel/screen/display.h"
#include "vantrel/screen/output.h"
#include "vantrel/dropfile/session.h"
#include "vantrel/session/remotekeys.h"
#include "vantrel/session/vantrel.h"
#include "vantrel/platform/console.h"
#include "vantrel/platform/dos.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/kit.h"
#include "vantrel/platform/locations.h"

namespace vantrel::detail {

namespace {

constexpr size_t kBlock = 256;
constexpr size_t kPiece = 64 * kBlock;  // read from the file at a time

bool IsStopKey(Key key) {
  return key.IsChar('Q') || key.IsChar('q') || key.IsChar('X') ||
         key.IsChar('x') || key.IsChar(' ');
}

// One key from the caller per block. The byte goes through the caller's key
// decoder, and a sequence it begins is taken whole while its bytes are
// there, so a cursor key pressed during the picture neither stops it nor
// reaches the next input as text. look: read the line for new bytes;
// otherwise the byte comes from those already received.
bool CallerStops(bool look) {
  int byte = look ? ComReadByte() : ComReadReceivedByte();
  if (byte == 0) return false;
  RemoteKeyDecoder& keys = CallerKeys();
  Key key = keys.Feed(static_cast<uint8_t>(byte), TheHost().MonotonicMs());
  while (!key && keys.Pending() && ComDataWaiting()) {
    key = keys.Feed(static_cast<uint8_t>(ComReadByte()),
                    TheHost().MonotonicMs());
  }
  return IsStopKey(key);
}

}  // namespace

void ShowAnsiFile(const std::string& given, const FileOptions& options) {
  At(LocShowAnsiFile);
  const std::string name = Trim(given);
  if (!FileExists(name)) {
    NewLines(1);
    DisplayText(
        "File not found!",
        {.fg = LightRed, .newLine = true, .centre = true, .beep = true});
    DelaySeconds(2);
    return;
  }

  // The picture may use rows 24 and 25, where the status lines live. It
  // leaves the caller's cursor where its art ends; the door's screens go on
  // from where they stood before it.
  const int row = CursorRow(), col = CursorCol();
  console::SetScrollRegion(1, 25);
  const bool remote = !Session.LocalMode;
  // The blocks are queued far faster than any line takes them, so new keys
  // come in only while the output goes out: the line and the console are
  // looked at for the first block and for the first after output left, and
  // keys received before are still taken one per block. The blocks of a
  // piece that are shown then go to both screens in one write each.
  uint64_t sentSeen = ComSendCount() - 1;
  FileReader file(name);
  // A piece of whole blocks at a time in one small buffer that stays in the
  // cache, not the whole file in fresh memory; a small file, one piece of
  // its own size. A serial line takes a piece of what it carries in about a
  // tenth of a second, so that a stop key is looked for as often.
  size_t pieceSize = remote ? std::min(kPiece, ComPieceSize()) : kPiece;
  if (file.Length() >= 0 && file.Length() < static_cast<int64_t>(pieceSize))
    pieceSize = static_cast<size_t>(file.Length()) + 1;
  const std::unique_ptr<char[]> buffer(new char[pieceSize]);
  char* const piece = buffer.get();
  bool stopped = false;
  while (!stopped) {
    const size_t size = file.Read(piece, pieceSize);
    size_t shown = 0;
    for (; shown < size; shown = std::min(shown + kBlock, size)) {
      const bool look = !remote || ComSendCount() != sentSeen;
      sentSeen = ComSendCount();
      stopped = (remote && options.stoppable && CallerStops(look)) ||
                (look && console::ReadKey() && options.stoppable);
      if (stopped) break;
    }
    const std::string_view blocks(piece, shown);
    Send(blocks);
    if (size < pieceSize) break;
  }
  // A long display leaves now; a short one goes with what follows.
  if (remote && pieceSize == kPiece) SendNow();
  console::SetScrollRegion(1, 23);
  PlaceCursor(row, col);

  if (options.waitForEnter) PressEnter();
}

}  // namespace vantrel::detail

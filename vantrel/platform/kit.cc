// The serial-port kit over the host's caller link: a receive buffer filled
// in large reads, telnet taken apart on a TCP socket, line ends folded to
// one CR, an output buffer sent a screen at a time under the write
// deadlines, and the carrier-loss report.
#include "vantrel/platform/kit.h"

#include <algorithm>
#include <limits>
#include <string>

#include "vantrel/terminal/charset.h"
#include "vantrel/platform/context.h"
#include "vantrel/platform/host.h"
#include "vantrel/terminal/keys.h"
#include "vantrel/terminal/telnet.h"

namespace vantrel::detail {

namespace {

constexpr int kChunk = 4096;
// Reads one look at the line may take while they bring no data (telnet
// commands, UTF-8 characters that have no CP437 key): a flood of them must
// not keep the input loop from its limits and carrier test.
constexpr int kReadsPerFill = 16;
// Telnet answers queued before the output next goes out: a peer that asks
// faster than it takes our answers gets no more of them.
constexpr size_t kMaxReplies = 4096;
// A buffer this full goes at once: a long picture leaves in one write.
constexpr size_t kSendAt = 256 * 1024;
// The output buffer's room beyond kSendAt, for the write that fills it: a
// piece of a file display (16 KB), for a UTF-8 caller at most three bytes a
// byte, fits; a larger write grows the buffer.
constexpr size_t kFillingWrite = 3 * 16 * 1024;
// The room a long display took is given back after it; a screen or two
// keeps its room.
constexpr size_t kKeepRoom = 16 * 1024;
// On a serial line the buffer goes out in pieces of about a tenth of a
// second's worth (ten bits a byte), so that a stop key is seen soon after
// it is pressed; no piece is smaller than this.
constexpr size_t kLeastPiece = 16;
// No output taken for this long: gone. VANTREL_STALL_MS shortens it for
// the tests of a stalled caller.
constexpr int64_t kStallMs = 60000;
constexpr int64_t kDueStallMs = 1000;  // the same once the limits are due
// A write to a serial line that takes nothing looks at the carrier this
// often: a line with nothing attached takes nothing (no CTS) and has no
// carrier (no DCD), which must end the visit, not the 60 s stall.
constexpr int64_t kCarrierLookMs = 1000;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

}  // namespace

struct Kit {
  bool open = false;
  bool gone = false;  // the line was found dropped
  bool drained = true;  // the last read took less than a full piece
  LinkInfo info;
  TelnetDecoder telnet;    // used when info.telnet
  std::string buffer;      // received bytes not yet taken
  size_t next = 0;         // first untaken byte of buffer
  LineEnds lineEnds;       // CR LF, CR NUL and LF as one CR
  std::string useLink;     // link named by the drop file
  std::string linkName;    // the link the last ComOpen opened
  int useTelnet = -1;      // -1 as the link turns out, 0 off, 1 on
  std::string out;         // output not yet handed to the link
  size_t replies = 0;      // telnet answers in out
  std::string error;
  void (*handler)() = nullptr;
  bool utf8 = false;       // the caller's terminal decodes UTF-8
  Utf8OutState utf8Out;    // where the output left the terminal's parser
  Utf8KeyDecoder utf8In;   // UTF-8 keys to CP437 ones
  int64_t (*deadline)() = nullptr;
  uint64_t sends = 0;      // times the output buffer went to the link
  size_t sendAt = kSendAt;  // the output buffer goes at this size
  int64_t stallMs = kStallMs;
};

namespace {

Kit& K() { return TheDoor().kit.Get(); }

std::string LinkFor(int port, bool fossil) {
  Kit& kit = K();
  if (!kit.useLink.empty()) return kit.useLink;
  std::string named = TheHost().Env("VANTREL_COM" + std::to_string(port));
  if (!named.empty()) return named;
  if (fossil) return "stdio";
  return "/dev/ttyS" + std::to_string(port > 0 ? port - 1 : 0);
}

// CR LF, CR NUL and a lone LF each arrive as one CR (one ENTER).
void Keep(char c) {
  Kit& kit = K();
  const int byte = kit.lineEnds.Fold(static_cast<uint8_t>(c));
  if (byte >= 0) kit.buffer += static_cast<char>(byte);
}

// The caller's data: from a UTF-8 terminal each character becomes one
// CP437 key (or none) before the line ends are folded.
void KeepAll(std::string_view data) {
  Kit& kit = K();
  for (char c : data) {
    if (kit.utf8) {
      int key = kit.utf8In.Feed(static_cast<uint8_t>(c));
      if (key == Utf8KeyDecoder::kNothing) continue;
      c = static_cast<char>(key);
    }
    Keep(c);
  }
}

// Bytes as they came off the line: telnet commands answered and dropped,
// the data kept.
void Take(const char* bytes, int n) {
  Kit& kit = K();
  std::string_view line(bytes, static_cast<size_t>(n));
  if (!kit.info.telnet) {
    KeepAll(line);
    return;
  }
  std::string data, replies;
  kit.telnet.Feed(line, data, replies);
  // Sent with the next output, never escaped; past the bound dropped (the
  // decoder's state has changed all the same, so nothing is asked twice).
  if (kit.replies + replies.size() <= kMaxReplies) {
    kit.out += replies;
    kit.replies += replies.size();
  }
  KeepAll(data);
}

// One read from the line; false when nothing came (or the line is gone).
bool ReadOnce() {
  Kit& kit = K();
  char chunk[kChunk];
  int n = TheHost().LinkRead(chunk, kChunk);
  kit.drained = n < kChunk;
  if (n < 0) kit.gone = true;
  if (n <= 0) return false;
  Take(chunk, n);
  return true;
}

void Fill() {
  Kit& kit = K();
  if (!kit.open || kit.gone || kit.next < kit.buffer.size()) return;
  kit.buffer.clear();
  kit.next = 0;
  // A read that held only telnet commands gives no data: read on while
  // more has arrived, a few reads at most.
  for (int reads = 0; reads < kReadsPerFill && ReadOnce() &&
                      kit.buffer.empty() && !kit.gone;
       ++reads) {
  }
}

bool Lost() {
  Kit& kit = K();
  Host& host = TheHost();
  return kit.gone || !host.LinkCarrier() || host.HangupRequested();
}

void Report() {
  Kit& kit = K();
  if (kit.handler) kit.handler();
}

// The one output step: text as the door wrote it becomes the bytes the
// caller's line carries. A UTF-8 caller gets the text transcoded; telnet's
// doubling of 255 comes after.
void Queue(std::string_view text) {
  Kit& kit = K();
  if (kit.utf8) {
    // Straight into the buffer: UTF-8 never holds the byte 255, so there
    // is nothing for telnet to double.
    AppendCp437AsUtf8(kit.out, text, kit.utf8Out);
  } else if (kit.info.telnet) {
    AppendTelnetEscaped(kit.out, text);
  } else {
    kit.out += text;
  }
}

// Hands the output buffer to the link. The link may take it slowly, but a
// caller who stops taking it is gone after kStallMs without progress, or
// kDueStallMs once the session's limits are due. False when the line is
// gone; the buffer is empty either way.
bool SendOut() {
  Kit& kit = K();
  Host& host = TheHost();
  std::string_view rest(kit.out);
  if (!rest.empty()) ++kit.sends;
  int64_t progress = host.MonotonicMs();
  while (!rest.empty() && !kit.gone) {
    if (host.HangupRequested()) {
      kit.gone = true;
      break;
    }
    int64_t limit = kit.deadline ? kit.deadline() : kNever;
    int64_t end = std::min(progress + kit.stallMs,
                           std::max(limit, progress + kDueStallMs));
    int64_t now = host.MonotonicMs();
    if (now >= end) {
      kit.gone = true;
      break;
    }
    const bool serial = kit.info.serial;
    int64_t n = host.LinkWrite(rest, serial ? std::min(end - now, kCarrierLookMs)
                                            : end - now);
    if (n < 0 || (n == 0 && serial && !host.LinkCarrier())) {
      kit.gone = true;
    } else if (n > 0) {
      rest.remove_prefix(static_cast<size_t>(std::min<int64_t>(
          n, static_cast<int64_t>(rest.size()))));
      progress = host.MonotonicMs();
    }
  }
  kit.out.clear();
  kit.replies = 0;
  if (kit.out.capacity() > kKeepRoom) std::string().swap(kit.out);
  return !kit.gone;
}

// The piece size for the link just opened.
size_t SendAtFor(const LinkInfo& info) {
  if (!info.serial || info.bitsPerSecond <= 0) return kSendAt;
  return std::clamp(static_cast<size_t>(info.bitsPerSecond / 100),
                    kLeastPiece, kSendAt);
}

}  // namespace

bool ComOpen(int port, bool fossil) {
  Kit& kit = K();
  kit.error.clear();
  kit.linkName = LinkFor(port, fossil);
  kit.info = TheHost().LinkOpen(kit.linkName);
  if (kit.useTelnet >= 0) kit.info.telnet = kit.useTelnet == 1;
  kit.open = kit.info.open;
  kit.sendAt = SendAtFor(kit.info);
  kit.gone = false;
  kit.telnet = TelnetDecoder();
  kit.buffer.clear();
  kit.next = 0;
  kit.lineEnds.Reset();
  kit.stallMs = ShortenedWaitMs("VANTREL_STALL_MS", kStallMs);
  ComUseUtf8(false);
  if (!kit.open)
    kit.error = kit.info.error.empty() ? "cannot open" : kit.info.error;
  return kit.open;
}

void ComClose() {
  Kit& kit = K();
  if (!kit.open) return;
  SendOut();  // the last of the output; a line already gone takes none
  kit.open = false;
  TheHost().LinkClose();
}

void ComPurgeInput() {
  Kit& kit = K();
  kit.buffer.clear();
  kit.next = 0;
  kit.utf8In.Reset();
  if (!kit.open) return;
  TheHost().LinkPurge();
  // What the kernel still holds goes too. It passes the telnet decoder and
  // the line-end folding, which stay in step (a request among the dropped
  // bytes is answered; the LF of a dropped CR LF is no new ENTER).
  for (int reads = 0; reads < 64 && !kit.gone && ReadOnce(); ++reads)
    kit.buffer.clear();
}

bool ComDataWaiting() {
  Kit& kit = K();
  if (!kit.open) return false;
  SendOut();
  if (Lost()) {
    Report();
    return false;
  }
  Fill();
  return kit.next < kit.buffer.size();
}

int ComReadByte() {
  Kit& kit = K();
  if (!kit.open) return 0;
  Fill();
  if (kit.next >= kit.buffer.size()) return 0;
  return static_cast<unsigned char>(kit.buffer[kit.next++]);
}

int ComReadReceivedByte() {
  Kit& kit = K();
  if (kit.next >= kit.buffer.size()) return 0;
  return static_cast<unsigned char>(kit.buffer[kit.next++]);
}

bool ComHasReceived() { return K().next < K().buffer.size(); }

bool ComLineDrained() { return K().drained; }

uint64_t ComSendCount() { return K().sends; }

void ComWriteString(std::string_view text) {
  Kit& kit = K();
  if (!kit.open || text.empty()) return;
  if (kit.gone) {
    Report();
    return;
  }
  // Output that outgrows a screen or two is a long display: room for a
  // full buffer and the write that fills it, taken once, so the buffer is
  // never copied to grow (only the pages written to are the door's).
  if (kit.out.size() + text.size() > kChunk &&
      kit.out.capacity() < kit.sendAt + kFillingWrite)
    kit.out.reserve(kit.sendAt + kFillingWrite);
  Queue(text);
  if (kit.out.size() >= kit.sendAt) ComFlush();
}

size_t ComPieceSize() { return K().sendAt; }

void ComFlush() {
  Kit& kit = K();
  if (!kit.open || kit.out.empty()) return;
  if (!SendOut()) Report();
}

bool ComCarrierLost() {
  Kit& kit = K();
  if (!kit.open) return false;
  SendOut();
  return Lost();
}

bool ComLinkIsSerial() { return K().open && K().info.serial; }

void ComSetWriteDeadline(int64_t (*deadline)()) { K().deadline = deadline; }

void ComSetCarrierHandler(void (*handler)()) { K().handler = handler; }

const std::string& ComOpenError() { return K().error; }

const std::string& ComLinkName() { return K().linkName; }

void ComUseLink(const std::string& linkName) { K().useLink = linkName; }

void ComUseTelnet(int mode) { K().useTelnet = mode; }

void ComUseUtf8(bool on) {
  Kit& kit = K();
  kit.utf8 = on;
  kit.utf8Out = Utf8OutState();
  kit.utf8In.Reset();
}

bool ComUtf8() { return K().utf8; }

}  // namespace vantrel::detail

// The serial-port kit over the host's caller link: a receive buffer filled
// in large reads, telnet taken apart on a TCP socket, line ends folded to
// one CR, and the carrier-loss report.
#include "vantrel/platform/kit.h"

#include <string>

#include "vantrel/platform/charset.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/telnet.h"

namespace {

constexpr int kChunk = 4096;

struct Kit {
  bool open = false;
  bool gone = false;  // the line was found dropped
  LinkInfo info;
  TelnetDecoder telnet;    // used when info.telnet
  std::string buffer;      // received bytes not yet taken
  size_t next = 0;         // first untaken byte of buffer
  bool afterCr = false;    // the last byte kept was a CR
  std::string useLink;     // link named by the drop file
  int16_t useTelnet = -1;  // -1 as the link turns out, 0 off, 1 on
  std::string error;
  void (*handler)() = nullptr;
  bool utf8 = false;       // the caller's terminal decodes UTF-8
  Utf8OutState utf8Out;    // where the output left the terminal's parser
  Utf8KeyDecoder utf8In;   // UTF-8 keys to CP437 ones
};

Kit kit;

std::string LinkFor(int16_t port, int16_t fossil) {
  if (!kit.useLink.empty()) return kit.useLink;
  std::string named = TheHost().Env("VANTREL_COM" + std::to_string(port));
  if (!named.empty()) return named;
  if (fossil) return "stdio";
  return "/dev/ttyS" + std::to_string(port > 0 ? port - 1 : 0);
}

// CR LF, CR NUL and a lone LF each arrive as one CR (one ENTER).
void Keep(char c) {
  if (kit.afterCr && (c == '\n' || c == '\0')) {
    kit.afterCr = false;
    return;
  }
  kit.afterCr = c == '\r';
  kit.buffer += c == '\n' ? '\r' : c;
}

// The caller's data: from a UTF-8 terminal each character becomes one
// CP437 key (or none) before the line ends are folded.
void KeepAll(std::string_view data) {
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
  std::string_view line(bytes, static_cast<size_t>(n));
  if (!kit.info.telnet) {
    KeepAll(line);
    return;
  }
  std::string data, replies;
  kit.telnet.Feed(line, data, replies);
  if (!replies.empty() && !TheHost().LinkWrite(replies)) kit.gone = true;
  KeepAll(data);
}

// One read from the line; false when nothing came (or the line is gone).
bool ReadOnce() {
  char chunk[kChunk];
  int n = TheHost().LinkRead(chunk, kChunk);
  if (n < 0) kit.gone = true;
  if (n <= 0) return false;
  Take(chunk, n);
  return true;
}

void Fill() {
  if (!kit.open || kit.gone || kit.next < kit.buffer.size()) return;
  kit.buffer.clear();
  kit.next = 0;
  // A read that held only telnet commands gives no data: read on while
  // more has arrived.
  while (ReadOnce() && kit.buffer.empty() && !kit.gone) {
  }
}

bool Lost() {
  Host& host = TheHost();
  return kit.gone || !host.LinkCarrier() || host.HangupRequested();
}

void Report() {
  if (kit.handler) kit.handler();
}

}  // namespace

void ComOpen(int16_t port, int16_t& cell, int16_t dataBits, int16_t parity,
             int32_t speed, int16_t handshake, int16_t fossil) {
  kit.error.clear();
  kit.info = TheHost().LinkOpen(LinkFor(port, fossil));
  if (kit.useTelnet >= 0) kit.info.telnet = kit.useTelnet == 1;
  kit.open = kit.info.open;
  kit.gone = false;
  kit.telnet = TelnetDecoder();
  kit.buffer.clear();
  kit.next = 0;
  kit.afterCr = false;
  ComUseUtf8(false);
  if (!kit.open)
    kit.error = kit.info.error.empty() ? "cannot open" : kit.info.error;
  if (fossil) cell = kit.open ? 6484 : 0;
}

void ComClose() {
  if (!kit.open) return;
  kit.open = false;
  TheHost().LinkClose();
}

void ComPurgeInput() {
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

int16_t ComDataWaiting() {
  if (!kit.open) return 0;
  if (Lost()) {
    Report();
    return 0;
  }
  Fill();
  return kit.next < kit.buffer.size() ? 1 : 0;
}

int16_t ComReadByte() {
  if (!kit.open) return 0;
  Fill();
  if (kit.next >= kit.buffer.size()) return 0;
  return static_cast<unsigned char>(kit.buffer[kit.next++]);
}

void ComWriteString(const std::string& text) {
  if (!kit.open || text.empty()) return;
  // A UTF-8 caller gets the text transcoded; telnet escaping comes after.
  std::string utf8;
  if (kit.utf8) utf8 = Cp437ToUtf8Text(text, kit.utf8Out);
  const std::string& data = kit.utf8 ? utf8 : text;
  bool sent = !kit.gone &&
              TheHost().LinkWrite(kit.info.telnet ? TelnetEscape(data) : data);
  if (!sent) {
    kit.gone = true;
    Report();
  }
}

int16_t ComCarrierLost() {
  if (!kit.open) return 0;
  return Lost() ? 1 : 0;
}

void ComSetCarrierHandler(void (*handler)()) { kit.handler = handler; }

const std::string& ComOpenError() { return kit.error; }

void ComUseLink(const std::string& linkName) { kit.useLink = linkName; }

void ComUseTelnet(int16_t mode) { kit.useTelnet = mode; }

void ComUseUtf8(bool on) {
  kit.utf8 = on;
  kit.utf8Out = Utf8OutState();
  kit.utf8In.Reset();
}

bool ComUtf8() { return kit.utf8; }

void KitReset() { kit = Kit{}; }

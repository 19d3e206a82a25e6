// The serial-port kit over the host's caller link: a receive buffer filled
// in large reads, line ends folded to one CR, and the carrier-loss report.
#include "platform/kit.h"

#include <string>

#include "platform/host.h"

namespace {

struct Kit {
  bool open = false;
  bool gone = false;        // the line was found dropped
  LinkInfo info;
  std::string buffer;       // received bytes not yet taken
  size_t next = 0;          // first untaken byte of buffer
  bool afterCr = false;     // the last byte kept was a CR
  std::string useLink;      // link named by the drop file
  std::string error;
  void (*handler)() = nullptr;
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

void Fill() {
  if (!kit.open || kit.gone || kit.next < kit.buffer.size()) return;
  kit.buffer.clear();
  kit.next = 0;
  char chunk[4096];
  int n = TheHost().LinkRead(chunk, sizeof chunk);
  if (n < 0) {
    kit.gone = true;
    return;
  }
  for (int i = 0; i < n; ++i) Keep(chunk[i]);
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
  kit.open = kit.info.open;
  kit.gone = false;
  kit.buffer.clear();
  kit.next = 0;
  kit.afterCr = false;
  if (!kit.open) kit.error = kit.info.error.empty() ? "cannot open" : kit.info.error;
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
  if (kit.open) TheHost().LinkPurge();
  // What the kernel held is gone too; take what is left of it now.
  if (kit.open && !kit.gone) {
    char chunk[4096];
    while (TheHost().LinkRead(chunk, sizeof chunk) > 0) {
    }
  }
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
  if (kit.gone || !TheHost().LinkWrite(text)) {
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

void ComUseLink(const std::string& spec) { kit.useLink = spec; }

void KitReset() { kit = Kit{}; }

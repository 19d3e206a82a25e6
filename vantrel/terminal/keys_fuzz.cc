// Any terminal bytes, split anywhere and at any pace: every key delivered is
// one character (never a lone zero) or a zero and a scan code.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/terminal/keys.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  KeyDecoder keys;
  size_t step = 1 + data[0] % 7;
  int64_t now = 0;
  for (size_t at = 1; at < size; at += step) {
    size_t n = step < size - at ? step : size - at;
    keys.Feed(std::string(reinterpret_cast<const char*>(data + at), n), now);
    now += data[at] % 80;
    keys.Tick(now);
    for (std::string key = keys.Next(); !key.empty(); key = keys.Next()) {
      bool plain = key.size() == 1 && key[0] != '\0';
      bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
      if (!plain && !extended) std::abort();
    }
  }
  keys.Tick(now + KeyDecoder::kEscapeWaitMs);
  if (keys.EscapeWaiting()) std::abort();
  return 0;
}

// Any terminal bytes, split anywhere and at any pace: every key delivered is
// a character (never a zero), a named key or Alt with a letter.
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
    for (Key key = keys.Next(); key; key = keys.Next()) {
      bool plain = key.IsChar() && key.ch != 0;
      bool alt = key.name == KeyName::kAlt && key.ch >= 'A' && key.ch <= 'Z';
      bool named = key.name > KeyName::kChar && key.name < KeyName::kAlt;
      if (!plain && !alt && !named) std::abort();
    }
  }
  keys.Tick(now + KeyDecoder::kEscapeWaitMs);
  if (keys.EscapeWaiting()) std::abort();
  return 0;
}

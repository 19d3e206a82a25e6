// Any caller bytes at any pace: what comes out is a byte other than ESC, or
// one of the four cursor keys; a control byte always comes through.
#include <cstdint>
#include <cstdlib>

#include "vantrel/session/remotekeys.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RemoteKeyDecoder keys;
  int64_t now = 0;
  for (size_t i = 0; i < size; ++i) {
    if (i % 5 == 4) now += data[i] * 8;  // now and then a pause
    Key key = keys.Feed(data[i], now);
    bool arrow = key == KeyName::kUp || key == KeyName::kDown ||
                 key == KeyName::kLeft || key == KeyName::kRight;
    bool byte = !key || (key.IsChar() && key.ch != 0 && key.ch != 27);
    if (!arrow && !byte) std::abort();
    if (data[i] < 0x20 && data[i] != 27 && data[i] != 0 &&
        !key.IsChar(data[i]))
      std::abort();
  }
  return 0;
}

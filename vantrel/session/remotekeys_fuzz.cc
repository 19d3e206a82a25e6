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
    int16_t code = keys.Feed(data[i], now);
    bool arrow = code == RemoteKeyDecoder::kUp || code == RemoteKeyDecoder::kDown ||
                 code == RemoteKeyDecoder::kLeft || code == RemoteKeyDecoder::kRight;
    bool byte = code >= 0 && code <= 255 && code != 27;
    if (!arrow && !byte) std::abort();
    if (data[i] < 0x20 && data[i] != 27 && code != data[i]) std::abort();
  }
  return 0;
}

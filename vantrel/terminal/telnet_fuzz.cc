// Telnet decoding of arbitrary bytes: never a crash, and the result does
// not depend on where the reads split the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/terminal/telnet.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  TelnetDecoder whole;
  std::string wholeData, wholeReplies;
  whole.Feed(input, wholeData, wholeReplies);

  TelnetDecoder split;
  std::string splitData, splitReplies;
  size_t at = 0, step = size ? data[0] % 7 + 1 : 1;
  while (at < size) {
    split.Feed(input.substr(at, step), splitData, splitReplies);
    at += step;
  }
  if (splitData != wholeData || splitReplies != wholeReplies) std::abort();
  // Every answer is one three-byte IAC verb option.
  if (wholeReplies.size() % 3 != 0) std::abort();
  for (size_t i = 0; i < wholeReplies.size(); i += 3)
    if (static_cast<uint8_t>(wholeReplies[i]) != telnet::kIac) std::abort();
  if (wholeData.size() > size) std::abort();
  return 0;
}

// Any bytes, split anywhere: the transcoder gives exactly one UTF-8
// character per byte (so columns are kept) whatever the split, the same as
// a byte at a time, and the key
// decoder gives only codes 0-255.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/terminal/charset.h"

using namespace vantrel::detail;

namespace {

// The number of characters of valid UTF-8; aborts on anything else.
size_t Characters(const std::string& utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size(); ++count) {
    uint8_t lead = static_cast<uint8_t>(utf8[i]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > utf8.size()) std::abort();
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<uint8_t>(utf8[i + k]) & 0xC0) != 0x80) std::abort();
    i += length;
  }
  return count;
}

// Keys are CP437 codes.
void CheckKeys(const std::string& bytes) {
  Utf8KeyDecoder decoder;
  for (char c : bytes) {
    int key = decoder.Feed(static_cast<uint8_t>(c));
    if (key != Utf8KeyDecoder::kNothing && (key < 0 || key > 255)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t split = data[0] % size;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  split = split < text.size() ? split : text.size();

  Utf8OutState whole, parts;
  std::string once = Cp437ToUtf8Text(text, whole);
  std::string twice = Cp437ToUtf8Text(text.substr(0, split), parts);
  twice += Cp437ToUtf8Text(text.substr(split), parts);
  if (once != twice || Characters(once) != text.size()) std::abort();
  // A byte at a time (no run of plain text longer than one) gives the same.
  Utf8OutState single;
  std::string bytewise;
  for (char c : text) bytewise += Cp437ToUtf8Text(std::string_view(&c, 1), single);
  if (bytewise != once) std::abort();

  CheckKeys(text);
  CheckKeys(once);  // the door's own output read back

  CursorAnswerReader reader;
  std::string other;
  for (char c : text)
    if (reader.Feed(static_cast<uint8_t>(c), &other) &&
        (reader.Row() < 0 || reader.Col() < 0))
      std::abort();
  return 0;
}

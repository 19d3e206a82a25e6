// Any bytes as an Open Trivia DB, Aiken or GIFT file (the first byte picks
// the format and the set): refused with an error or taken, never a crash,
// and whatever is taken is a set the game can show: eight lines a record,
// the right letter A to D, no line wider than its row, no control bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vantrel/door.h"
#include "vokrina/questions.h"
#include "vokrina/questions_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int pick = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  using Reader = bool (*)(const std::string&, std::vector<Candidate>&, std::string&);
  const Reader readers[3] = {ReadOpenTdb, ReadAiken, ReadGift};
  std::vector<Candidate> found;
  std::string error;
  if (!readers[pick % 3](bytes, found, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const int set = pick / 3 % 3 + 1;
  std::vector<std::string> skipped;
  std::vector<std::string> lines = MakeRecords(found, set, 1, skipped);
  if (lines.size() % kRecordLines != 0) std::abort();
  if (lines.size() / kRecordLines + skipped.size() != found.size()) std::abort();
  const RowWidths room = WidthsOf(set);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    for (unsigned char c : line)
      if (c < 0x20 || c == 0x7F) std::abort();
    size_t k = i % kRecordLines;
    if (k == 5) {
      if (line.size() != 1 || line[0] < 'A' || line[0] > 'D') std::abort();
      continue;
    }
    size_t width = vantrel::ShownText(line).size();
    int limit = k == 0 ? room.question : k <= 4 ? room.choice : room.verdict;
    if (width > static_cast<size_t>(limit)) std::abort();
  }
  return 0;
}

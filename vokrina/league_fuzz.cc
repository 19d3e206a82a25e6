// What another board's table or result may hold, whatever it is: rows of
// printable ASCII only, names within their room, a plain bulletin of
// fourteen lines of at most 80 columns with no byte a terminal acts on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vokrina/league.h"

namespace {

void Plain(const std::string& text, size_t room) {
  if (text.size() > room) std::abort();
  for (unsigned char c : text)
    if (c < 32 || c > 126) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<LeagueRow> rows = TableRows(input);
  if (rows.size() > 10) std::abort();
  for (const LeagueRow& r : rows) {
    Plain(r.player, 28);
    Plain(r.board, 20);
    if (r.score <= 0) std::abort();
  }
  std::vector<std::string> lines = LeagueBulletin(rows, 0, false);
  if (lines.size() != 14) std::abort();
  for (const std::string& line : lines) Plain(line, 80);
  // The same bytes as one board's result: the table made of it is one
  // the rows above accept whole.
  const std::string table =
      TablePayload({{"2:250/2", input.substr(0, 40), 1, 1, input}});
  if (TableRows(table).size() !=
      static_cast<size_t>(std::count(table.begin(), table.end(), '\n')))
    std::abort();
  return 0;
}

// Any bytes as one of the three PCBoard files (the first byte says which:
// PCBOARD.SYS, PCBOARD.DAT or the user file; the other two are a board's):
// taken or refused with a DOS error, never a crash; once the door has
// written the files back, they come back unchanged. PCBOARD.DAT always names
// the scratch user file: the door writes into the file it names.
#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

namespace {

std::string WithUserFileLine(const std::string& dat) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= dat.size()) {
    size_t lf = dat.find('\n', start);
    if (lf == std::string::npos) lf = dat.size();
    lines.push_back(dat.substr(start, lf - start));
    start = lf + 1;
  }
  if (lines.size() >= 29) lines[28] = dropfuzz::Path("USERS");
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    out += lines[i] + (i + 1 < lines.size() ? "\n" : "");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string sys = dropfuzz::Fixture("pcboard/PCBOARD.SYS");
  static const std::string dat =
      WithUserFileLine(dropfuzz::Fixture("pcboard/PCBOARD.DAT"));
  static const std::string users = dropfuzz::Fixture("pcboard/USERS");
  int which = size > 0 ? data[0] % 3 : 0;
  std::string input = size > 0 ? dropfuzz::Text(data + 1, size - 1) : "";
  dropfuzz::Put("PCBOARD.SYS", which == 0 ? input : sys);
  dropfuzz::Put("PCBOARD.DAT", which == 1 ? WithUserFileLine(input) : dat);
  dropfuzz::Put("USERS", which == 2 ? input : users);
  // The door's own: the sysop flag, minutes used and minutes left.
  dropfuzz::CheckFirstWriteBackBytes(
      "PCBOARD.SYS", [] { ReadPcboardSys(); WritePcboardSys(); },
      {{"PCBOARD.SYS", {{8, 9}, {54, 56}, {109, 111}}}, {"USERS", {}}});
  dropfuzz::CheckRoundTrips("PCBOARD.SYS", ReadPcboardSys, WritePcboardSys,
                            {"PCBOARD.SYS", "USERS"});
  return 0;
}

// Any bytes as USERS.SYS, the PCBOARD.SYS beside it or the user file (the
// first byte says which; the others are a board's): taken or refused with a
// DOS error, never a crash; once the door has written the files back, they
// come back unchanged.
#include <cstdint>
#include <string>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

namespace {

// PCBOARD.DAT naming the scratch user file on its line 29.
std::string Dat() {
  std::string dat = dropfuzz::Fixture("pcboard/PCBOARD.DAT");
  size_t at = 0;
  for (int line = 1; line < 29; ++line) at = dat.find('\n', at) + 1;
  size_t end = dat.find('\r', at);
  return dat.replace(at, end - at, dropfuzz::Path("USERS"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string usersSys = dropfuzz::Fixture("userssys/USERS.SYS");
  static const std::string sys = dropfuzz::Fixture("userssys/PCBOARD.SYS");
  static const std::string users = dropfuzz::Fixture("pcboard/USERS");
  static const std::string dat = Dat();
  int which = size > 0 ? data[0] % 3 : 0;
  std::string input = size > 0 ? dropfuzz::Text(data + 1, size - 1) : "";
  dropfuzz::Put("USERS.SYS", which == 0 ? input : usersSys);
  dropfuzz::Put("PCBOARD.SYS", which == 1 ? input : sys);
  dropfuzz::Put("USERS", which == 2 ? input : users);
  dropfuzz::Put("PCBOARD.DAT", dat);
  // The door's own: the door-used mark, the time of day and minutes used in
  // USERS.SYS; the sysop flag, minutes used and left in PCBOARD.SYS. (The
  // caller's record of the user file takes what USERS.SYS says of the
  // caller: the round trips below cover it.)
  dropfuzz::CheckFirstWriteBackBytes(
      "USERS.SYS", [] { ReadUsersSys(); WriteUsersSys(); },
      {{"USERS.SYS", {{39, 40}, {134, 140}, {220, 222}}},
       {"PCBOARD.SYS", {{8, 9}, {54, 56}, {109, 111}}}});
  dropfuzz::CheckRoundTrips("USERS.SYS", ReadUsersSys, WriteUsersSys,
                            {"USERS.SYS", "PCBOARD.SYS", "USERS"});
  return 0;
}

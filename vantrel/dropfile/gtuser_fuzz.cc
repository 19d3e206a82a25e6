// Any bytes as GTUSER.BBS: taken or refused with a DOS error, never a crash;
// the security letter always gives a level from 1 to 63.
#include <cstdint>
#include <cstdlib>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dropfuzz::Put("GTUSER.BBS", dropfuzz::Text(data, size));
  dropfuzz::Run(
      [] {
        ReadGtUser();
        if (Session.SecurityLevel < 1 || Session.SecurityLevel > 63)
          std::abort();
      },
      "GTUSER.BBS");
  return 0;
}

// Any bytes as USERINFO.DAT: taken or refused with a DOS error, never a
// crash; once the door has written the file back, it comes back unchanged.
#include <cstdint>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dropfuzz::Put("USERINFO.DAT", dropfuzz::Text(data, size));
  dropfuzz::CheckRoundTrips("USERINFO.DAT", ReadUserInfo, WriteUserInfo,
                            {"USERINFO.DAT"});
  return 0;
}

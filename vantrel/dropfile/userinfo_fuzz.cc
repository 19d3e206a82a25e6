// Any bytes as USERINFO.DAT: taken or refused with a DOS error, never a
// crash; the first write-back keeps every line but the door's own (the
// minutes), and once the door has written the file back, it comes back
// unchanged.
#include <cstdint>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dropfuzz::Put("USERINFO.DAT", dropfuzz::Text(data, size));
  dropfuzz::CheckFirstWriteBack("USERINFO.DAT", ReadUserInfo, WriteUserInfo, {8});
  dropfuzz::CheckRoundTrips("USERINFO.DAT", ReadUserInfo, WriteUserInfo,
                            {"USERINFO.DAT"});
  return 0;
}

// Any bytes as DORINFO1.DEF: taken or refused with a DOS error, never a
// crash; the first write-back keeps every line but the door's own (the
// minutes), and once the door has written the file back, it comes back
// unchanged.
#include <cstdint>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dropfuzz::Put("DORINFO1.DEF", dropfuzz::Text(data, size));
  dropfuzz::CheckFirstWriteBack("DORINFO1.DEF", ReadDorInfo, WriteDorInfo, {12});
  dropfuzz::CheckRoundTrips("DORINFO1.DEF", ReadDorInfo, WriteDorInfo,
                            {"DORINFO1.DEF"});
  return 0;
}

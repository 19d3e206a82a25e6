// Any bytes as SFDOORS.DAT: taken or refused with a DOS error, never a
// crash; once the door has written the file back, it comes back unchanged.
#include <cstdint>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dropfuzz::Put("SFDOORS.DAT", dropfuzz::Text(data, size));
  dropfuzz::CheckRoundTrips("SFDOORS.DAT", ReadSfDoors, WriteSfDoors,
                            {"SFDOORS.DAT"});
  return 0;
}

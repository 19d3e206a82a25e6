// Any bytes as DOOR32.SYS: taken or refused with a DOS error, never a crash;
// the session is local, or remote on a descriptor that is open, or on stdio.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/dropfile/dropfuzz.h"
#include "vantrel/dropfile/getsys.h"
#include "vantrel/platform/descriptor.h"

using namespace vantrel::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dropfuzz::Put("DOOR32.SYS", dropfuzz::Text(data, size));
  dropfuzz::Run(
      [] {
        ReadDoor32();
        const std::string& link = Session.CallerLinkSpec;
        bool local = Session.BaudText == "LOCAL" && link.empty();
        bool remote =
            link == "stdio" || (link.rfind("fd:", 0) == 0 &&
                                DescriptorIsOpen(std::stoi(link.substr(3))));
        if (local == remote || Session.NodeNumber < 1) std::abort();
      },
      "DOOR32.SYS");
  return 0;
}

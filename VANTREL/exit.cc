// Not written yet: each entry point fails as an illegal function call.
#include "VANTREL/vantrel.h"
#include "platform/errors.h"

void ExitDoor(const std::string&) { throw DoorEnd{}; }

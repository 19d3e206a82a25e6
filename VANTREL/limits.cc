// Not written yet: each entry point fails as an illegal function call.
#include "VANTREL/vantrel.h"
#include "platform/errors.h"

void AccountTime() { Fail(5, __func__); }
void CheckTime(int32_t&) {}
void CarrierLost() { ExitDoor("N"); }

// Not written yet: each entry point fails as an illegal function call.
#include "DISPLAY/display.h"
#include "platform/errors.h"

void ReportError(int16_t, int16_t) { throw DoorEnd{}; }
const char* ErrorMessage(int16_t) { return "Undefined error"; }

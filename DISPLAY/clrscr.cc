// Not written yet: each entry point fails as an illegal function call.
#include "DISPLAY/display.h"
#include "platform/errors.h"

void ClearScreen(int16_t&) { Fail(5, __func__); }

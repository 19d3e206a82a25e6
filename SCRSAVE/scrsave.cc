// Not written yet: each entry point fails as an illegal function call.
#include "SCRSAVE/scrsave.h"
#include "platform/errors.h"

void SaveScreen(uint16_t*, int16_t, int16_t) { Fail(5, __func__); }
void RestoreScreen(const uint16_t*) { Fail(5, __func__); }

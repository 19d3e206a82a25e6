// Not written yet: each entry point fails as an illegal function call.
#include "CLREOL/clreol.h"
#include "platform/errors.h"

void ClearToEol(int16_t, int16_t, int16_t) { Fail(5, __func__); }

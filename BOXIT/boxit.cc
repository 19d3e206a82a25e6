// Not written yet: each entry point fails as an illegal function call.
#include "BOXIT/boxit.h"
#include "platform/errors.h"

void DrawBox(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, const std::string&, int16_t, int16_t) { Fail(5, __func__); }

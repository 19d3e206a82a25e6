// Not written yet: each entry point fails as an illegal function call.
#include "LINES/lines.h"
#include "platform/errors.h"

void DrawLine(int16_t&, int16_t&, int16_t&, const std::string&, int16_t, int16_t, int16_t, int16_t) { Fail(5, __func__); }

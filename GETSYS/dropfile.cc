// Not written yet: each entry point fails as an illegal function call.
#include "GETSYS/getsys.h"
#include "platform/errors.h"

void CheckDropFile(const std::string&, int16_t) { Fail(5, __func__); }
int16_t HourMinuteToMinutes(const std::string&) { Fail(5, __func__); }

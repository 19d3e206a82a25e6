// Not written yet: each entry point fails as an illegal function call.
#include "VANTREL/vantrel.h"
#include "platform/errors.h"

void DetectTerminal() { Fail(5, __func__); }

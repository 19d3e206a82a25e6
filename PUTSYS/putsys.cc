// Not written yet: each entry point fails as an illegal function call.
#include "PUTSYS/putsys.h"
#include "platform/errors.h"

bool WriteDropFile() { Fail(5, __func__); }

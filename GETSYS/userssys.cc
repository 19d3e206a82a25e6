// Not written yet: each entry point fails as an illegal function call.
#include "GETSYS/getsys.h"
#include "platform/errors.h"

void ReadUsersSys() { Fail(5, __func__); }
void WriteUsersSys() { Fail(5, __func__); }

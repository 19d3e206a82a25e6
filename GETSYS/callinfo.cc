// Not written yet: each entry point fails as an illegal function call.
#include "GETSYS/getsys.h"
#include "platform/errors.h"

void ReadCallInfo() { Fail(5, __func__); }
void WriteCallInfo() { Fail(5, __func__); }

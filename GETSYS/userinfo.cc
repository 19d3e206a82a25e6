// Not written yet: each entry point fails as an illegal function call.
#include "GETSYS/getsys.h"
#include "platform/errors.h"

void ReadUserInfo() { Fail(5, __func__); }
void WriteUserInfo() { Fail(5, __func__); }

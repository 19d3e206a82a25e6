// Not written yet: each entry point fails as an illegal function call.
#include "GETSYS/getsys.h"
#include "platform/errors.h"

void ReadTriBbs() { Fail(5, __func__); }
void WriteTriBbs() { Fail(5, __func__); }

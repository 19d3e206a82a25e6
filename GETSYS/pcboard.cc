// Not written yet: each entry point fails as an illegal function call.
#include "GETSYS/getsys.h"
#include "platform/errors.h"

void ReadPcboardSys() { Fail(5, __func__); }
void WritePcboardSys() { Fail(5, __func__); }
void ReadPcboardDat() { Fail(5, __func__); }
void UpdateUserFile() { Fail(5, __func__); }

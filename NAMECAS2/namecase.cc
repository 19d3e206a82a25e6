// Not written yet: each entry point fails as an illegal function call.
#include "NAMECAS2/namecase.h"
#include "platform/errors.h"

void ProperCase(std::string&) { Fail(5, __func__); }
void NameCase(std::string&) { Fail(5, __func__); }

// Not written yet.
#include "VOKRINA/vokrina.h"
#include "platform/errors.h"

int32_t Score = 0;
void VokrinaMain() { Fail(5, __func__); }

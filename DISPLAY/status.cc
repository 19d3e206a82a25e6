// Not written yet: each entry point fails as an illegal function call.
#include "DISPLAY/display.h"
#include "platform/errors.h"

void ShowStatusLine() { Fail(5, __func__); }
void ToggleKeyHelp() { Fail(5, __func__); }
void SysopKey(int16_t) {}

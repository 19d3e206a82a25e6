// Not written yet: each entry point fails as an illegal function call.
#include "DISPLAY/display.h"
#include "platform/errors.h"

void DisplayText(std::string, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { Fail(5, __func__); }
void AnsiColor(int16_t, int16_t, std::string&, std::string&) { Fail(5, __func__); }
std::string ColorSequence(int16_t, int16_t) { Fail(5, __func__); }
void NewLines(int16_t) { Fail(5, __func__); }
void StripMarkup(std::string&, int) { Fail(5, __func__); }

// Not written yet: each entry point fails as an illegal function call.
#include "platform/bios.h"
#include "platform/errors.h"

void BigText(const std::string&, const std::string&, int16_t, int16_t, int16_t) { Fail(5, __func__); }
void LocalBackspace(int16_t&, int16_t&) { Fail(5, __func__); }
void PackAttribute(int16_t, int16_t, int16_t&) { Fail(5, __func__); }
void UnpackAttribute(int16_t&, int16_t&, int16_t) { Fail(5, __func__); }

// Saving the local screen and redrawing it on both screens (chat, shell).
#pragma once

#include <cstdint>

namespace vantrel::detail {

void SaveScreen(uint16_t buffer[2000], int16_t page, int16_t fast);
void RestoreScreen(const uint16_t buffer[2000]);

}  // namespace vantrel::detail

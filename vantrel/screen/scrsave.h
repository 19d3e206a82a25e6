// Saving the local screen and redrawing it on both screens (chat, shell).
#pragma once

#include <array>
#include <cstdint>

namespace vantrel::detail {

// The 2000 cells of the local screen, row by row (character | attr << 8).
using SavedScreen = std::array<uint16_t, 2000>;

SavedScreen SaveScreen();
void RestoreScreen(const uint16_t cells[2000]);

}  // namespace vantrel::detail

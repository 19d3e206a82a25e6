// The one way out: what the door shows goes to the screen model (the
// sysop's console, the viewers, the screen save) and, in a remote session,
// to the caller's link, as the same bytes. The few places where the caller
// must get something other than the model are the procedures after Send,
// each with its reason; every one of them ends in the same single write.
#pragma once

#include <string_view>

namespace vantrel::detail {

// bytes to the model and, in a remote session, to the caller.
void Send(std::string_view bytes);

// bytes, and the caller's bell after them.
void SendWithBell(std::string_view bytes);

// place (a position sequence) and text, for a caller without ANSI: the
// caller gets text alone, and with bell its bell after it.
void SendPlaced(std::string_view place, std::string_view text, bool bell);

// One line end; lastRow: the door's cursor is on row 23.
void SendLineEnd(bool lastRow);

// The input routine's erase of the character before the cursor, whose cell
// the cursor moves to.
void SendBackspace();

// The door's next output goes to (row, col): the model's cursor goes there,
// and the caller's follows with that output's own position.
void PlaceCursor(int row, int col);

// What was sent leaves now: the model takes it first, then the caller's
// link gets it in one write.
void SendNow();

// A question to the caller's terminal (the cursor-position request).
void AskCallerTerminal(std::string_view request);

}  // namespace vantrel::detail

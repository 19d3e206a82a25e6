// Viewers attached to the node socket: what each one sends and gets.
//
// Every message both ways is framed as one type byte, a 4-byte little-endian
// length and the payload:
//   viewer to door: 'A' attach (payload "utf8" or "raw": how its terminal
//                   takes characters), 'Q' ask for the node's line (the node
//                   list), 'K' bytes typed at the viewer's terminal, 'D' the
//                   viewer's shell has ended.
//   door to viewer: 'S' bytes for the viewer's terminal (the renderer's
//                   frames), 'X' run the sysop's shell (payload: the door's
//                   working directory), 'I' the node's line, 'E' the end
//                   (payload: why, one line), after which the door closes.
// A viewer gets the whole screen at once on attach and from then on what
// changed, from its own renderer over the console's screen model. Its keys
// are decoded by its own key decoder and handed to the door one at a time;
// they are sysop keys, since only the door's uid or root gets in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/terminal/keys.h"

namespace vantrel::detail {

class Screen;

namespace viewers {

enum Type : char {
  kAttach = 'A',
  kQuery = 'Q',
  kKeys = 'K',
  kShellDone = 'D',
  kScreen = 'S',
  kShell = 'X',
  kInfo = 'I',
  kEnd = 'E',
};
constexpr size_t kMaxPayload = 1 << 20;

std::string Message(char type, const std::string& payload);
// Takes the first whole message off buffer. False when none is complete;
// bad is set when the buffer cannot hold a message (too long a payload).
bool TakeMessage(std::string& buffer, char& type, std::string& payload,
                 bool& bad);

// --- The door's side -----------------------------------------------------
// Accepts new viewers and reads what attached ones sent; only when the last
// wait found one of them readable, unless forced.
void Service(bool force = false);
// How long until a connection that has not said hello is due to be closed
// (Service closes it); -1 when none waits.
int64_t HelloDueInMs(int64_t nowMs);
// Frames for every attached viewer (from console::Flush).
void Flush(const Screen& screen);
// The next key from any viewer; false when none. viewer names the one.
bool NextKey(Key& key, int& viewer, int64_t nowMs);
bool KeyPending();  // a lone ESC from a viewer waits to be told
// Viewers that asked for the node's line; Answer sends it and closes.
std::vector<int> TakeQueries();
void Answer(int viewer, const std::string& line);
int AttachedCount();
// The sysop's shell on that viewer's terminal: the door waits until the
// viewer says it ended, goes away, or the door is hung up. False when
// there is no such viewer.
bool RunShellOn(int viewer, const std::string& dir);
// Tells every viewer why the node ends, and closes them all.
void EndAll(const std::string& reason);

}  // namespace viewers

}  // namespace vantrel::detail

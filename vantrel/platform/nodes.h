// The node socket: every session publishes its console on a Unix socket,
// node<N>.sock in the node directory, for viewers (vokrina --attach N) of
// the door's own uid or root.
//
// This is the socket layer only (nodes-posix.cc): the directory, binding
// without taking a live door's socket, accepting with the peer's uid,
// non-blocking bytes both ways, and removing the socket on every way out.
// What a viewer sends and gets is viewers.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::detail {

namespace nodes {

// The node directory: VANTREL_NODES, else $XDG_RUNTIME_DIR/vantrel, else
// /tmp/vantrel-<uid>. VANTREL_NODES=none publishes nothing (Disabled).
std::string Directory();
bool Disabled();
std::string SocketPath(const std::string& dir, int node);

// Creates the directory (0700; an existing one must be a directory of ours,
// and is made 0700) and listens on node<node>.sock (0600). A socket left by
// a dead door is replaced; one a live door answers on is never taken.
// False with a one-line reason.
bool Listen(int node, std::string& reason);
bool Listening();
// Stops listening and removes the socket (only the one this door bound).
void Unlisten();
// Async-signal-safe: removes the socket file (signal handlers, atexit).
void RemoveSocketNow();

// A new connection, or -1 when none waits. peerUid is the peer's uid
// (SO_PEERCRED); allowed whether it is the door's own uid or root.
int Accept(uint32_t& peerUid, bool& allowed);
uint32_t OwnUid();

// Non-blocking bytes on a connection. Receive: count, 0 nothing waiting,
// -1 closed. Send: bytes taken (possibly fewer), -1 closed.
int Receive(int fd, char* buffer, int max);
int Send(int fd, const char* bytes, int count);
void Close(int fd);

// The wait of the door: the listening socket and the connections join it
// (the host's WaitForInput), and what was readable is remembered, so that
// the door looks at its viewers only when one of them has something.
void Watch(int fd);
void Unwatch(int fd);
const std::vector<int>& Watched();
void NoteReadable(bool value);
bool TakeReadable();  // true once after a wait found one readable
// Whether one of them is readable now, without waiting (the fake host's
// wait, which stands in for the real one).
bool AnyReadable();

// A line for the node directory's log (refused viewers).
void Log(const std::string& line);

// For the viewer and the node list: connects to a node's socket; -1 with a
// reason when nothing answers. gone: no door is there (no socket, or a dead
// door's), as against one this uid may not reach.
int Connect(const std::string& path, std::string& reason);
int Connect(const std::string& path, std::string& reason, bool& gone);
// The node numbers whose sockets are in the directory, in order (none when
// it does not exist). False with a reason when it cannot be read.
bool ListSockets(const std::string& dir, std::vector<int>& found,
                 std::string& reason);

}  // namespace nodes

namespace nodes {

// Hands all of bytes to a connection, waiting up to timeoutMs for room.
bool SendAll(int fd, const std::string& bytes, int timeoutMs);
// Blocks until fd is readable or closed (true), or a hangup of the door
// arrives (false).
bool WaitReadable(int fd);
// The door's working directory, for a viewer's shell.
std::string WorkingDirectory();

}  // namespace nodes

}  // namespace vantrel::detail

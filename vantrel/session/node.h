// The session's node socket: the console published for viewers
// (vokrina --attach N), from start-up to every way out.
#pragma once

#include <cstdint>
#include <string>

#include "vantrel/terminal/keys.h"

namespace vantrel::detail {

// Publishes the console as node<NodeNumber>.sock. A node another live door
// publishes is never taken: the session goes on unpublished and the host's
// failure report (system log, a standard error no caller reads) says so.
// Other failures (no usable node directory) leave it unpublished too.
void PublishNode();
// Tells attached viewers the node has ended and removes the socket.
void UnpublishNode();
// Accepts viewers, reads their keys, answers the node list. Each turn of
// the input routine.
void ServiceNode();
// The longest an idle wait may sleep before ServiceNode has something to
// do that no input announces (a silent connection to close); -1: no bound.
int64_t NodeWaitMs();
// The next key from an attached viewer ("" when none); it names the viewer
// whose key is being handled, for the shell (KeyViewer).
Key ReadViewerKey();
// The viewer whose key is being handled, -1 for the local console.
int KeyViewer();
void SetKeyViewer(int viewer);
// The node's line for the node list: node, caller, door, minutes left.
std::string NodeLine();

}  // namespace vantrel::detail

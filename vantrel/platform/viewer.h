// The viewer: a sysop's terminal attached to a running node, and the list
// of live nodes. Every door gets both from one call at the top of main:
//
//   int code = 0;
//   if (RunViewerCommand(argc, argv, code)) return code;
//
// --attach N  shows node N's whole screen with its status rows and sends
//             the keys typed as the node's console keys (Ctrl-] detaches;
//             F5's shell runs here, in the door's working directory).
// --nodes     lists the live nodes: node, caller, door, minutes left.
#pragma once

namespace vantrel::detail {

// True when the command line asked for one of these (it has then run, and
// exitCode is what main returns); false leaves the door to start.
bool RunViewerCommand(int argc, char** argv, int& exitCode);

// The two commands themselves. ListNodes returns 1 when it cannot tell
// which nodes are live: nodes not published (VANTREL_NODES=none), or a
// node directory or socket this uid may not read.
int AttachViewer(int node);
int ListNodes();

}  // namespace vantrel::detail

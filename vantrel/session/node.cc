// The session's node socket: published at start, served from the input
// routine, ended with the session.
#include "vantrel/session/node.h"


#include "vantrel/dropfile/session.h"
#include "vantrel/dropfile/timeleft.h"
#include "vantrel/platform/context.h"
#include "vantrel/platform/errors.h"
#include "vantrel/platform/host.h"
#include "vantrel/platform/locations.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/platform/viewers.h"
#include "vantrel/session/vantrel.h"

namespace vantrel::detail {

namespace {

// A session started with LOCAL (no drop file read) is node 0; any other is
// the board's node number.
int PublishedNode() {
  return Session.DropFileKind == DropKind::None ? 0 : Session.NodeNumber;
}

// Drop-file text in a tab-separated line: no control characters, and no
// more than a screen line of it (the list shows less; a name of a megabyte
// would not even fit in the answer).
std::string Field(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    unsigned char u = static_cast<unsigned char>(c);
    out += u < 32 || u == 127 ? ' ' : c;
  }
  return out;
}

}  // namespace

void PublishNode() {
  At(LocPublishNode);
  std::string reason;
  const int published = TheDoor().publishedNode = PublishedNode();
  // A socket --nodes would not list and --attach could not name.
  if (published < 0) {
    TheHost().ReportFailure(LogName(), "node " + std::to_string(published) +
                                           " is not published: a node number "
                                           "below 0");
    return;
  }
  if (nodes::Listen(published, reason)) return;
  // Another live door on this node number (two boards of one user, two
  // LOCAL sessions) keeps its socket and its viewers; the caller here still
  // plays, unwatched, and the sysop is told where no caller reads it.
  TheHost().ReportFailure(LogName(), "node " + std::to_string(published) +
                                         " is not published: " + reason);
}

void UnpublishNode() {
  if (!nodes::Listening()) return;
  viewers::EndAll("node " + std::to_string(TheDoor().publishedNode) +
                  " has ended");
  nodes::Unlisten();
}

void ServiceNode() {
  if (!nodes::Listening()) return;
  viewers::Service();
  for (int viewer : viewers::TakeQueries())
    viewers::Answer(viewer, NodeLine());
}

int64_t NodeWaitMs() {
  if (!nodes::Listening()) return -1;
  return viewers::HelloDueInMs(TheHost().MonotonicMs());
}

Key ReadViewerKey() {
  Key key;
  int viewer = -1;
  if (viewers::NextKey(key, viewer, TheHost().MonotonicMs())) {
    TheDoor().keyViewer = viewer;
    return key;
  }
  return Key();
}

int KeyViewer() { return TheDoor().keyViewer; }
void SetKeyViewer(int viewer) { TheDoor().keyViewer = viewer; }

std::string NodeLine() {
  const SessionRecord& s = Session;
  // The version often brings its own blank for the status line's
  // "VOKRINA 1.5": the list puts one between, whichever way it comes.
  const size_t start = TheDoor().version.find_first_not_of(' ');
  const std::string version =
      start == std::string::npos ? "" : TheDoor().version.substr(start);
  const std::string door =
      TheDoor().title + (version.empty() ? "" : " " + version);
  return std::to_string(TheDoor().publishedNode) + "\t" + Field(s.UserName) +
         "\t" + Field(door) + "\t" + std::to_string(TimeLeftNow());
}

}  // namespace vantrel::detail

// The door's side of the node socket: one renderer and one key decoder per
// attached viewer, over the console's one screen model.
#include "vantrel/platform/viewers.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "vantrel/platform/context.h"
#include "vantrel/platform/host.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/terminal/keys.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/terminal/render.h"
#include "vantrel/terminal/screen.h"

namespace vantrel::detail {

namespace {

enum class Stage { kHello, kAttached, kShell, kGone };

struct Viewer {
  int id = 0;
  int fd = -1;
  Stage stage = Stage::kHello;
  std::string in;         // received, not yet a whole message
  std::string out;        // framed, not yet taken by the socket
  std::unique_ptr<Renderer> renderer;
  KeyDecoder keys;
  // A UTF-8 terminal's characters to CP437 keys, as the caller's are.
  bool utf8 = false;
  Utf8KeyDecoder utf8Keys;
  bool queried = false;
  bool shellDone = false;
  int64_t acceptedMs = 0;  // when it connected (the hello is due soon after)
};

}  // namespace

struct ViewerList {
  std::deque<Viewer> all;
  int nextId = 1;
};

namespace {

ViewerList& Viewers() { return TheDoor().viewers.Get(); }

constexpr size_t kMaxIn = 64 * 1024;
// Within what the host's wait watches (with the listening socket).
constexpr size_t kMaxViewers = 30;
// A viewer says what it wants at once; one that has not within this long
// holds a slot for nothing (30 such would keep the sysop out).
constexpr int64_t kHelloMs = 5000;

Viewer* Find(int id) {
  std::deque<Viewer>& all = Viewers().all;
  for (Viewer& v : all)
    if (v.id == id && v.stage != Stage::kGone) return &v;
  return nullptr;
}

void Drop(Viewer& v) {
  nodes::Close(v.fd);
  v.fd = -1;
  v.stage = Stage::kGone;
}

void Prune() {
  std::deque<Viewer>& all = Viewers().all;
  for (auto it = all.begin(); it != all.end();)
    it = it->stage == Stage::kGone ? all.erase(it) : it + 1;
}

// What is framed goes out as far as the socket takes it now.
void Push(Viewer& v) {
  while (!v.out.empty() && v.stage != Stage::kGone) {
    int n = nodes::Send(v.fd, v.out.data(), static_cast<int>(v.out.size()));
    if (n < 0) {
      Drop(v);
      return;
    }
    if (n == 0) return;
    v.out.erase(0, static_cast<size_t>(n));
  }
}

void Handle(Viewer& v, char type, const std::string& payload, int64_t nowMs) {
  switch (type) {
    case viewers::kAttach:
      if (v.stage != Stage::kHello) return;
      v.stage = Stage::kAttached;
      v.utf8 = payload == "utf8";
      v.renderer = std::make_unique<Renderer>(v.utf8);
      break;
    case viewers::kQuery:
      if (v.stage == Stage::kHello) v.queried = true;
      break;
    case viewers::kKeys:
      if (v.stage == Stage::kAttached)
        v.keys.Feed(v.utf8 ? v.utf8Keys.Keys(payload) : payload, nowMs);
      break;
    case viewers::kShellDone:
      v.shellDone = true;
      break;
    default:
      break;  // nothing else means anything from a viewer
  }
}

void Read(Viewer& v, int64_t nowMs) {
  char chunk[4096];
  for (;;) {
    int n = nodes::Receive(v.fd, chunk, sizeof chunk);
    if (n < 0) {
      Drop(v);
      return;
    }
    if (n == 0) break;
    v.in.append(chunk, static_cast<size_t>(n));
    char type = 0;
    std::string payload;
    bool bad = false;
    while (viewers::TakeMessage(v.in, type, payload, bad))
      Handle(v, type, payload, nowMs);
    if (bad || v.in.size() > kMaxIn) {
      Drop(v);
      return;
    }
  }
}

void DropSilent(int64_t nowMs) {
  std::deque<Viewer>& all = Viewers().all;
  for (Viewer& v : all)
    if (v.stage == Stage::kHello && !v.queried &&
        nowMs - v.acceptedMs >= kHelloMs)
      Drop(v);
}

void AcceptAll(int64_t nowMs) {
  std::deque<Viewer>& all = Viewers().all;
  for (;;) {
    uint32_t uid = 0;
    bool allowed = false;
    int fd = nodes::Accept(uid, allowed);
    if (fd < 0) return;
    if (!allowed || all.size() >= kMaxViewers) {
      std::string why =
          !allowed ? "refused: uid " + std::to_string(uid) +
                         " is neither this door's uid (" +
                         std::to_string(nodes::OwnUid()) + ") nor root"
                   : "refused: " + std::to_string(kMaxViewers) +
                         " viewers are attached already";
      if (!allowed) nodes::Log(why);
      nodes::SendAll(fd, viewers::Message(viewers::kEnd, why), 100);
      // What it sent is read first: closing on unread bytes resets the
      // connection, and the refusal might not be read. A peer that keeps
      // writing does not keep the door here.
      char scratch[512];
      for (int reads = 0;
           reads < 16 && nodes::Receive(fd, scratch, sizeof scratch) > 0;
           ++reads) {
      }
      nodes::Close(fd);
      continue;
    }
    Viewer v;
    v.id = Viewers().nextId++;
    v.fd = fd;
    v.acceptedMs = nowMs;
    all.push_back(std::move(v));
    nodes::Watch(fd);
  }
}

}  // namespace

namespace viewers {

std::string Message(char type, const std::string& payload) {
  std::string out(1, type);
  uint32_t length = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>(length >> (8 * i) & 0xFF);
  return out + payload;
}

bool TakeMessage(std::string& buffer, char& type, std::string& payload,
                 bool& bad) {
  bad = false;
  if (buffer.size() < 5) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= static_cast<uint32_t>(static_cast<unsigned char>(buffer[1 + i]))
              << (8 * i);
  if (length > kMaxPayload) {
    bad = true;
    return false;
  }
  if (buffer.size() < 5 + static_cast<size_t>(length)) return false;
  type = buffer[0];
  payload = buffer.substr(5, length);
  buffer.erase(0, 5 + static_cast<size_t>(length));
  return true;
}

void Service(bool force) {
  std::deque<Viewer>& all = Viewers().all;
  const int64_t now = TheHost().MonotonicMs();
  DropSilent(now);
  if (!nodes::TakeReadable() && !force) {
    Prune();
    return;
  }
  AcceptAll(now);
  for (Viewer& v : all)
    if (v.stage != Stage::kGone) Read(v, now);
  Prune();
}

int64_t HelloDueInMs(int64_t nowMs) {
  std::deque<Viewer>& all = Viewers().all;
  int64_t due = -1;
  for (const Viewer& v : all) {
    if (v.stage != Stage::kHello || v.queried) continue;
    int64_t left = std::max<int64_t>(0, v.acceptedMs + kHelloMs - nowMs);
    if (due < 0 || left < due) due = left;
  }
  return due;
}

void Flush(const Screen& screen) {
  std::deque<Viewer>& all = Viewers().all;
  for (Viewer& v : all) {
    if (v.stage != Stage::kAttached) continue;
    // A frame only once the last one is out: the renderer then sends all
    // that changed since, so a slow viewer costs nothing but its delay.
    if (v.out.empty()) {
      std::string frame = v.renderer->Frame(screen);
      if (!frame.empty()) v.out = Message(kScreen, frame);
    }
    Push(v);
  }
  Prune();
}

bool NextKey(Key& key, int& viewer, int64_t nowMs) {
  std::deque<Viewer>& all = Viewers().all;
  for (Viewer& v : all) {
    if (v.stage != Stage::kAttached) continue;
    v.keys.Tick(nowMs);
    key = v.keys.Next();
    if (key) {
      viewer = v.id;
      return true;
    }
  }
  return false;
}

bool KeyPending() {
  std::deque<Viewer>& all = Viewers().all;
  for (const Viewer& v : all)
    if (v.stage == Stage::kAttached && v.keys.EscapeWaiting()) return true;
  return false;
}

std::vector<int> TakeQueries() {
  std::deque<Viewer>& all = Viewers().all;
  std::vector<int> ids;
  for (Viewer& v : all) {
    if (!v.queried || v.stage == Stage::kGone) continue;
    v.queried = false;
    ids.push_back(v.id);
  }
  return ids;
}

void Answer(int viewer, const std::string& line) {
  Viewer* v = Find(viewer);
  if (!v) return;
  nodes::SendAll(v->fd, Message(kInfo, line), 100);
  Drop(*v);
  Prune();
}

int AttachedCount() {
  std::deque<Viewer>& all = Viewers().all;
  int count = 0;
  for (const Viewer& v : all) count += v.stage == Stage::kAttached ? 1 : 0;
  return count;
}

bool RunShellOn(int viewer, const std::string& dir) {
  Viewer* v = Find(viewer);
  if (!v || v->stage != Stage::kAttached) return false;
  v->out += Message(kShell, dir);
  if (!nodes::SendAll(v->fd, v->out, 1000)) {
    Drop(*v);
    Prune();
    return false;
  }
  v->out.clear();
  v->stage = Stage::kShell;
  v->shellDone = false;
  const int id = v->id;
  while (Viewer* w = Find(id)) {
    if (w->shellDone) break;
    if (!nodes::WaitReadable(w->fd)) break;  // the door was hung up
    Read(*w, TheHost().MonotonicMs());
  }
  if (Viewer* w = Find(id)) {
    w->stage = Stage::kAttached;
    w->renderer->Invalidate();  // the shell wrote on its terminal
    w->keys = KeyDecoder();     // keys typed for the shell are not ours
    w->utf8Keys.Reset();
  }
  Prune();
  return true;
}

void EndAll(const std::string& reason) {
  std::deque<Viewer>& all = Viewers().all;
  for (Viewer& v : all) {
    if (v.stage == Stage::kGone) continue;
    nodes::SendAll(v.fd, v.out + Message(kEnd, reason), 200);
    Drop(v);
  }
  all.clear();
}

}  // namespace viewers

}  // namespace vantrel::detail

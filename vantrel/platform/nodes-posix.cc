// The node socket on POSIX: a Unix stream socket in a directory only the
// door's uid can enter, peers told apart by SO_PEERCRED.
#include "vantrel/platform/nodes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "vantrel/platform/context.h"
#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

// State of this door's node socket. The listener, the identity of its file and the descriptors the
// door waits on belong together: Listen fills them in and Unlisten takes them back.
struct NodeSocket {
  int listener = -1;
  // Device and inode of the socket file as seen just after binding. Unlisten compares them with
  // whatever is at the path by then, so it can tell its own file from a successor's.
  dev_t boundDev = 0;
  ino_t boundIno = 0;
  std::vector<int> watched;
  // Sticky until TakeReadable: a later wait that finds nothing does not clear it.
  bool readable = false;
  // Set as soon as the directory passes its checks, so Log works even when publishing the node
  // fails afterwards.
  std::string logDir;
};

namespace {

// The bound path, for the async-signal-safe removal: process state the
// fatal-signal handler reads, so not in the door context (whose parts are
// made at first use).
char boundPath[sizeof(sockaddr_un::sun_path)] = {};

NodeSocket& Node() { return TheDoor().node.Get(); }

using posix::GetEnv;

// The path must fit together with its terminating zero, so a path exactly as long as sun_path is
// refused rather than cut short, which would name another file.
bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The directory exists, is ours and no one else's to enter.
bool PrepareDirectory(const std::string& dir, std::string& reason) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = "cannot make the node directory " + dir + ": " +
             std::strerror(errno);
    return false;
  }
  // lstat, not stat: a symbolic link at this path is refused instead of followed.
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    reason = "the node directory " + dir + " is not a directory";
    return false;
  }
  // Ownership is settled before the chmod below, so only a directory of our own has its mode
  // changed.
  if (st.st_uid != geteuid()) {
    reason = "the node directory " + dir + " belongs to uid " +
             std::to_string(st.st_uid) + ", not to this door's uid " +
             std::to_string(geteuid());
    return false;
  }
  if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0) {
    reason = "cannot make the node directory " + dir + " private: " +
             std::strerror(errno);
    return false;
  }
  return true;
}

// Something answers on the socket at path: a live door.
bool Answers(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) return false;
  int result = connect(probe, reinterpret_cast<const sockaddr*>(&address),
                       sizeof address);
  // The probe does not block, so a live door with a full backlog gives EAGAIN instead of making us
  // wait. That still counts as live; a socket file with no listener behind it gives ECONNREFUSED
  // and does not.
  bool live = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
  close(probe);
  return live;
}

int BindAt(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // The socket file is made 0600 from the start: no moment of a wider mode.
  mode_t before = umask(0177);
  int result = bind(fd, reinterpret_cast<const sockaddr*>(&address),
                    sizeof address);
  // umask and close come between the failure and the caller, and Listen decides on EADDRINUSE, so
  // bind's errno is carried across them.
  int saved = errno;
  umask(before);
  if (result != 0) {
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

namespace nodes {

// With VANTREL_NODES=none this returns "none" as if it were a directory, so callers that create or
// open things ask Disabled first, as Listen does.
std::string Directory() {
  std::string dir = GetEnv("VANTREL_NODES");
  if (!dir.empty()) return dir;
  std::string runtime = GetEnv("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/vantrel";
  return "/tmp/vantrel-" + std::to_string(geteuid());
}

bool Disabled() { return GetEnv("VANTREL_NODES") == "none"; }

// ListSockets takes these names apart again, so the two must change together.
std::string SocketPath(const std::string& dir, int node) {
  return dir + "/node" + std::to_string(node) + ".sock";
}

uint32_t OwnUid() { return static_cast<uint32_t>(geteuid()); }

bool Listen(int node, std::string& reason) {
  // Any earlier node is given up first, so a door publishes at most one socket and the single
  // boundPath is enough.
  Unlisten();
  if (Disabled()) {
    reason = "VANTREL_NODES=none";
    return false;
  }
  const std::string dir = Directory();
  if (!PrepareDirectory(dir, reason)) return false;
  Node().logDir = dir;
  const std::string path = SocketPath(dir, node);
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    reason = "the node socket path " + path + " is too long";
    return false;
  }
  int fd = BindAt(address);
  // The path is taken. Three cases follow: something that is not a socket is left alone, a socket
  // that answers belongs to a live door and is left alone, and a silent one is unlinked and bound
  // once more.
  if (fd < 0 && errno == EADDRINUSE) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
      reason = path + " exists and is not a socket";
      return false;
    }
    if (Answers(address)) {
      reason = "node " + std::to_string(node) +
               " is published by another live door (" + path + ")";
      return false;
    }
    unlink(path.c_str());  // a dead door's: replaced
    fd = BindAt(address);
  }
  if (fd < 0) {
    reason = "cannot publish node " + std::to_string(node) + " at " + path +
             ": " + std::strerror(errno);
    return false;
  }
  chmod(path.c_str(), 0600);
  // boundPath and the listener are not recorded yet, so Unlisten would not clean up here; the
  // descriptor and the file are removed by hand.
  if (listen(fd, 8) != 0) {
    reason = "cannot listen on " + path + ": " + std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return false;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    Node().boundDev = st.st_dev;
    Node().boundIno = st.st_ino;
  }
  // Recorded only once the socket is listening. From here on RemoveSocketNow has a file to remove.
  std::memcpy(boundPath, address.sun_path, sizeof boundPath);
  Node().listener = fd;
  posix::NoteOwnFd(fd);
  Watch(fd);
  return true;
}

bool Listening() { return Node().listener >= 0; }

// Does nothing when not listening, so it can be called repeatedly and at the start of Listen.
void Unlisten() {
  int& listener = Node().listener;
  if (listener < 0) return;
  // Taken off the wait list before close, since the system may give the same number to the next
  // descriptor opened.
  Unwatch(listener);
  posix::ForgetOwnFd(listener);
  close(listener);
  listener = -1;
  // Only the socket this door bound: never one another door put there.
  struct stat st {};
  if (stat(boundPath, &st) == 0 && st.st_dev == Node().boundDev &&
      st.st_ino == Node().boundIno)
    unlink(boundPath);
  // An empty path turns RemoveSocketNow into a no-op, so a late signal or exit does not unlink a
  // file put there since.
  boundPath[0] = '\0';
}

// Touches only the static array and calls unlink, with no allocation and no door context. The
// listener stays open; a later Unlisten finds no file and only closes it.
void RemoveSocketNow() {
  if (boundPath[0] != '\0') unlink(boundPath);
}

// A refused peer's descriptor is returned too, with allowed false, so the caller can answer it and
// must Close it. The connection is not watched yet; that takes a separate Watch.
int Accept(uint32_t& peerUid, bool& allowed) {
  allowed = false;
  // If the credentials cannot be read this value stays, and it matches neither root nor an
  // ordinary door uid, so the peer is not allowed.
  peerUid = UINT32_MAX;
  const int listener = Node().listener;
  if (listener < 0) return -1;
  int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return -1;
#ifdef SO_PEERCRED
  ucred cred {};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0)
    peerUid = static_cast<uint32_t>(cred.uid);
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(fd, &uid, &gid) == 0) peerUid = static_cast<uint32_t>(uid);
#endif
  allowed = peerUid == OwnUid() || peerUid == 0;
  posix::NoteOwnFd(fd);
  return fd;
}

// recv reports an orderly close as 0 and an empty socket as an error; the results are swapped
// round here so that 0 means "try later" and -1 means "drop it". max must be above 0, or recv's 0
// would read as a close.
int Receive(int fd, char* buffer, int max) {
  for (;;) {
    ssize_t n = recv(fd, buffer, static_cast<size_t>(max), MSG_DONTWAIT);
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

// MSG_NOSIGNAL makes a vanished viewer an ordinary -1; without it the write would raise SIGPIPE,
// which by default ends the door. A full buffer gives 0.
int Send(int fd, const char* bytes, int count) {
  for (;;) {
    ssize_t n = send(fd, bytes, static_cast<size_t>(count),
                     MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

void Close(int fd) {
  if (fd < 0) return;
  Unwatch(fd);
  posix::ForgetOwnFd(fd);
  close(fd);
}

// Adding a descriptor twice has no effect, so one Unwatch is enough to remove it.
void Watch(int fd) {
  std::vector<int>& watched = Node().watched;
  if (std::find(watched.begin(), watched.end(), fd) == watched.end())
    watched.push_back(fd);
}

void Unwatch(int fd) {
  std::vector<int>& watched = Node().watched;
  watched.erase(std::remove(watched.begin(), watched.end(), fd),
                watched.end());
}

const std::vector<int>& Watched() { return Node().watched; }

void NoteReadable(bool value) { Node().readable = Node().readable || value; }

bool TakeReadable() {
  bool was = Node().readable;
  Node().readable = false;
  return was;
}

// Zero timeout: this only looks. poll also counts hangups and errors, so a viewer that has gone
// away shows up as readable and gets noticed.
bool AnyReadable() {
  std::vector<pollfd> fds;
  for (int fd : Node().watched) fds.push_back({fd, POLLIN, 0});
  return !fds.empty() &&
         poll(fds.data(), static_cast<nfds_t>(fds.size()), 0) > 0;
}

void Log(const std::string& line) {
  if (Node().logDir.empty()) return;
  int fd = open((Node().logDir + "/viewers.log").c_str(),
                O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  char stamp[32];
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  // Stamp, text and newline go out in one write on an O_APPEND descriptor, so lines from several
  // doors sharing the log do not overwrite each other.
  std::string text = stamp + line + "\n";
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
  close(fd);
}

int Connect(const std::string& path, std::string& reason) {
  bool gone = false;
  return Connect(path, reason, gone);
}

// gone is true only for ENOENT and ECONNREFUSED. Other failures, such as EACCES, leave it false,
// because a door may well be there.
int Connect(const std::string& path, std::string& reason, bool& gone) {
  gone = false;
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    reason = "the path " + path + " is too long for a socket";
    return -1;
  }
  // A blocking socket, unlike those of the door's side, so the connect below waits for its
  // outcome.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address),
              sizeof address) != 0) {
    int saved = errno;
    close(fd);
    gone = saved == ENOENT || saved == ECONNREFUSED;
    if (saved == ENOENT)
      reason = "no node is published at " + path;
    else if (saved == ECONNREFUSED)
      reason = "nothing answers at " + path + " (the door has ended)";
    else
      reason = path + ": " + std::strerror(saved);
    return -1;
  }
  return fd;
}

// Goes by file names alone, so a dead door's leftover socket is listed too; Connect tells them
// apart.
bool ListSockets(const std::string& dir, std::vector<int>& found,
                 std::string& reason) {
  found.clear();
  DIR* d = opendir(dir.c_str());
  if (!d && errno == ENOENT) return true;  // no door has published yet
  if (!d) {
    const int saved = errno;
    reason = "cannot read the node directory " + dir + ": " +
             std::strerror(saved) +
             (saved == EACCES ? "\n(it is the doors' own: their user or "
                                "root can list them)"
                              : "");
    return false;
  }
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    // The shortest name that fits is "node", one digit and ".sock", 10 characters. For node12.sock
    // the size is 11, so 11 - 9 = 2 characters from position 4 give "12".
    if (name.size() < 10 || name.compare(0, 4, "node") != 0 ||
        name.compare(name.size() - 5, 5, ".sock") != 0)
      continue;
    std::string digits = name.substr(4, name.size() - 9);
    // At most five digits, so atoi stays within 99999 and cannot overflow.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    found.push_back(std::atoi(digits.c_str()));
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  return true;
}

}  // namespace nodes

namespace nodes {

// timeoutMs limits the whole transfer, not each wait. The first Send is tried even with a timeout
// of 0. On false, part of the bytes may already have gone out.
bool SendAll(int fd, const std::string& bytes, int timeoutMs) {
  size_t done = 0;
  int64_t end = posix::MonotonicNowMs() + timeoutMs;
  while (done < bytes.size()) {
    int n = Send(fd, bytes.data() + done, static_cast<int>(bytes.size() - done));
    if (n < 0) return false;
    done += static_cast<size_t>(n);
    if (done == bytes.size()) break;
    int64_t left = end - posix::MonotonicNowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    // The result is not needed: after room, an error, a signal or the timeout alike, the next Send
    // and the time left decide.
    poll(&p, 1, static_cast<int>(left));
  }
  return true;
}

bool WaitReadable(int fd) {
  for (;;) {
    if (posix::HangupSeen()) return false;
    pollfd p[2] = {{fd, POLLIN, 0}, {posix::HangupWakeFd(), POLLIN, 0}};
    // Without a wake descriptor only fd is polled.
    int count = p[1].fd >= 0 ? 2 : 1;
    int n = poll(p, static_cast<nfds_t>(count), -1);
    if (n < 0 && errno == EINTR) continue;
    // Other poll failures count as readable, so the caller goes on to read and meets the error
    // there instead of waiting for ever.
    if (n < 0) return true;
    // Any event counts, hangup included. If only the wake descriptor fired, the loop goes round
    // and HangupSeen decides.
    if (p[0].revents) return true;
  }
}

std::string WorkingDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

}  // namespace nodes

}  // namespace vantrel::detail

// The caller link as a connection we make: some boards (ENiGMA's socket
// mode) listen on a TCP port and wait for the door to connect; the
// connection is the call, its end is the carrier lost.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vantrel/platform/host-posix-internal.h"

namespace vantrel::detail {

namespace {

constexpr int kConnectMs = 10000;  // a board that does not answer by then won't

// "HOST:PORT" or "[IPV6]:PORT" into its two parts; the port 1 to 65535.
bool SplitTarget(const std::string& target, std::string& host,
                 std::string& port) {
  size_t colon = target.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = target.substr(0, colon);
  port = target.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  else if (host.find(':') != std::string::npos)
    return false;  // an IPv6 address must be bracketed
  if (host.empty() || port.empty() || port.size() > 5) return false;
  long number = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 65535;
}

// One address to try.
struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family() const { return storage.ss_family; }
  const sockaddr* get() const {
    return reinterpret_cast<const sockaddr*>(&storage);
  }
};

// A numeric IPv4 or IPv6 address.
bool Numeric(const std::string& text, uint16_t port, std::vector<Address>& out) {
  Address a;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
  if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    a.length = sizeof *v4;
  } else if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    a.length = sizeof *v6;
  } else {
    return false;
  }
  out.push_back(a);
  return true;
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The addresses the hosts file gives a name, in the file's order: lines of
// an address and its names, "#" starting a comment.
void FromHostsFile(const std::string& file, const std::string& host,
                   uint16_t port, std::vector<Address>& out) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char buffer[4096];
  ssize_t n;
  // A hosts file is small; a huge one is not read past 1 MB.
  while (text.size() < (1u << 20) && (n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  close(fd);
  const std::string name = LowerAscii(host);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words;
    size_t w = 0;
    while ((w = line.find_first_not_of(" \t\r", w)) != std::string::npos) {
      size_t stop = line.find_first_of(" \t\r", w);
      if (stop == std::string::npos) stop = line.size();
      words.push_back(line.substr(w, stop - w));
      w = stop;
    }
    for (size_t i = 1; i < words.size(); ++i)
      if (LowerAscii(words[i]) == name) {
        Numeric(words[0], port, out);
        break;
      }
  }
}

// Addresses for host without the name service: the program is linked on
// its own, and the system's resolver would load the C library's
// name-service modules at run time, which such a program cannot rely on.
// A numeric address, localhost (both loopbacks), or a name in the hosts
// file; anything else is refused with a word on what to give instead.
bool Resolve(const std::string& host, uint16_t port, const std::string& hostsFile,
             std::vector<Address>& out, std::string& error) {
  if (Numeric(host, port, out)) return true;
  if (LowerAscii(host) == "localhost") {
    Numeric("127.0.0.1", port, out);
    Numeric("::1", port, out);
    return true;
  }
  FromHostsFile(hostsFile, host, port, out);
  if (!out.empty()) return true;
  error = host + ": not an address, and not a name in " + hostsFile +
          " (the door asks no name server: give the board's address, or "
          "add the name to " + hostsFile + ")";
  return false;
}

// One address: a socket connected within kConnectMs, or -1 with errno set.
int ConnectOne(const Address& address) {
  int fd = socket(address.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = connect(fd, address.get(), address.length);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      ready = poll(&p, 1, kConnectMs);
    } while (ready < 0 && errno == EINTR);
    int err = ready == 0 ? ETIMEDOUT : 0;
    socklen_t length = sizeof err;
    if (ready > 0) getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length);
    result = err == 0 ? 0 : -1;
    errno = err;
  }
  if (result != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  fcntl(fd, F_SETFL, flags);  // blocking again, like a socket a board hands over
  return fd;
}

}  // namespace

namespace posix {

int ConnectOut(const std::string& target, std::string& error,
               const std::string& hostsFile) {
  std::string host, port;
  if (!SplitTarget(target, host, port)) {
    error = "not HOST:PORT";
    return -1;
  }
  std::vector<Address> addresses;
  if (!Resolve(host, static_cast<uint16_t>(std::stoi(port)), hostsFile,
               addresses, error))
    return -1;
  int fd = -1;
  int err = ECONNREFUSED;
  for (const Address& a : addresses) {
    fd = ConnectOne(a);
    if (fd >= 0) break;
    err = errno;
  }
  if (fd < 0) {
    error = std::strerror(err);
    return -1;
  }
  NoteOwnFd(fd);
  return fd;
}

}  // namespace posix

}  // namespace vantrel::detail

// The caller link as a connection we make: some boards (ENiGMA's socket
// mode) listen on a TCP port and wait for the door to connect; the
// connection is the call, its end is the carrier lost.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vantrel/platform/host-posix-internal.h"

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

// One address: a socket connected within kConnectMs, or -1 with errno set.
int ConnectOne(const addrinfo& address) {
  int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC,
                  address.ai_protocol);
  if (fd < 0) return -1;
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = connect(fd, address.ai_addr, address.ai_addrlen);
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

int ConnectOut(const std::string& target, std::string& error) {
  std::string host, port;
  if (!SplitTarget(target, host, port)) {
    error = "not HOST:PORT";
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (status != 0) {
    error = host + ": " + gai_strerror(status);
    return -1;
  }
  int fd = -1;
  int err = ECONNREFUSED;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ConnectOne(*a);
    if (fd < 0) err = errno;
  }
  freeaddrinfo(found);
  if (fd < 0) {
    error = std::strerror(err);
    return -1;
  }
  NoteOwnFd(fd);
  return fd;
}

}  // namespace posix

// The caller link as a connection we make: some boards (ENiGMA's socket
// mode) listen on a TCP port and wait for the door to connect; the
// connection is the call, its end is the carrier lost.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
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

// A numeric IPv4 or IPv6 address, and localhost (both loopbacks), need no
// name service: the program may be linked statically, where looking a name
// up loads the system's name-service libraries at run time.
bool AddressesWithoutLookup(const std::string& host, uint16_t port,
                            std::vector<Address>& out) {
  std::string lower = host;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> numeric = {host};
  if (lower == "localhost") numeric = {"127.0.0.1", "::1"};
  for (const std::string& text : numeric) {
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
      continue;
    }
    out.push_back(a);
  }
  return !out.empty();
}

// A host name, through the system's resolver.
bool LookUp(const std::string& host, const std::string& port,
            std::vector<Address>& out, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (status != 0) {
    error = host + ": " + gai_strerror(status);
    return false;
  }
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address one;
    std::memcpy(&one.storage, a->ai_addr, a->ai_addrlen);
    one.length = a->ai_addrlen;
    out.push_back(one);
  }
  freeaddrinfo(found);
  return true;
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

int ConnectOut(const std::string& target, std::string& error) {
  std::string host, port;
  if (!SplitTarget(target, host, port)) {
    error = "not HOST:PORT";
    return -1;
  }
  std::vector<Address> addresses;
  if (!AddressesWithoutLookup(host, static_cast<uint16_t>(std::stoi(port)),
                              addresses) &&
      !LookUp(host, port, addresses, error))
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

// A pseudo-terminal pair for tests of terminals and caller links.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

// Opens both ends of a pseudo-terminal, neither becoming the controlling terminal, and closes them
// on destruction; Modes and Raw read the slave's settings as they are now.
struct Pty {
  int master = -1, slave = -1;
  std::string name;  // the slave's path
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // Any failed step leaves slave at -1, which tests check first.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  termios Modes() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  bool Raw() const { return !(Modes().c_lflag & ICANON); }
};

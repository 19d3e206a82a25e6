// Another process holding an fcntl lock on the whole of a file (a board's
// other user with a read lock, a node in the middle of its write), for as
// long as the test wants: a forked child that takes the lock and keeps it
// until Release or the object goes.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class LockHolder {
 public:
  // type: F_RDLCK (the file opened for reading, made first when missing)
  // or F_WRLCK.
  LockHolder(const std::string& path, short type) {
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      if (type == F_RDLCK) ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0600));
      int fd = ::open(path.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR | O_CREAT, 0600);
      struct flock lk = {};
      lk.l_type = type;
      lk.l_whence = SEEK_SET;
      char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lk) == 0 ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      char byte;
      (void)!::read(hold[0], &byte, 1);  // until the test lets go
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char ok = '0';
    if (pid_ > 0 && ::read(ready[0], &ok, 1) == 1) holds_ = ok == '1';
    ::close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Holds() const { return holds_; }
  void Release() {
    if (hold_ >= 0) ::close(hold_);
    hold_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holds_ = false;
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool holds_ = false;
};

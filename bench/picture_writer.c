/* The floor the door is measured against: a program that does nothing but
 * the line's own work. Started as the door is (the caller on descriptor
 * FD), it waits for the first byte from the caller, sends FILE followed by
 * MARKER (hex) in one write, then echoes every byte it reads, one read and
 * one write each, until the line closes.
 *   picture_writer FD FILE MARKER_HEX */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  int fd = atoi(argv[1]);
  int file = open(argv[2], O_RDONLY);
  struct stat st;
  if (file < 0 || fstat(file, &st) != 0) return 1;
  size_t markerLen = strlen(argv[3]) / 2;
  char* out = malloc((size_t)st.st_size + markerLen);
  if (!out || read(file, out, (size_t)st.st_size) != st.st_size) return 1;
  for (size_t i = 0; i < markerLen; ++i) {
    unsigned v;
    sscanf(argv[3] + 2 * i, "%2x", &v);
    out[st.st_size + (off_t)i] = (char)v;
  }
  struct termios t;
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  char key[64];
  if (read(fd, key, sizeof key) <= 0) return 1;
  size_t size = (size_t)st.st_size + markerLen;
  if (write(fd, out, size) != (ssize_t)size) return 1;
  for (;;) {
    ssize_t n = read(fd, key, sizeof key);
    if (n <= 0 || write(fd, key, (size_t)n) != n) return 0;
  }
}

/* Times the picture as a fast caller takes it: sends ENTER on the caller's
 * end of the link (descriptor FD, inherited), reads with blocking reads into one buffer until
 * at least MIN bytes are in and MARKER (hex) has arrived, and prints the
 * nanoseconds from the ENTER to that byte. Written in C so that the reader,
 * not the door, is never what is measured.
 *   picture_reader FD ENTER_HEX MARKER_HEX MIN */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static size_t unhex(const char* s, unsigned char* out) {
  size_t n = 0;
  for (; s[0] && s[1]; s += 2) {
    unsigned v;
    sscanf(s, "%2x", &v);
    out[n++] = (unsigned char)v;
  }
  return n;
}

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  unsigned char enter[16], marker[64];
  int fd = atoi(argv[1]);
  size_t enterLen = unhex(argv[2], enter), markerLen = unhex(argv[3], marker);
  size_t min = (size_t)strtoul(argv[4], NULL, 10);
  size_t cap = min * 2 + (1 << 20), have = 0;
  unsigned char* got = malloc(cap);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  if (write(fd, enter, enterLen) != (ssize_t)enterLen) return 1;
  for (;;) {
    ssize_t n = read(fd, got + have, cap - have);
    if (n <= 0) return 1;
    size_t from = have > markerLen ? have - markerLen : 0;
    have += (size_t)n;
    if (have >= min && memmem(got + from, have - from, marker, markerLen)) break;
    if (have == cap) return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%lld\n", (long long)(t1.tv_sec - t0.tv_sec) * 1000000000LL +
                       (t1.tv_nsec - t0.tv_nsec));
  return 0;
}

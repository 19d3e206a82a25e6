/* Times the picture as a fast caller takes it: sends ENTER on the caller's
 * end of the link (descriptor FD, inherited) and reads with blocking reads
 * into one buffer until at least MIN bytes are in and MARKER (hex) has
 * arrived. The picture starts where its first bytes FIRST (hex) arrive and
 * is SIZE bytes long; it must end in LAST (hex). Prints two nanosecond
 * counts: from the read that brought the picture's first bytes to the one
 * that brought its last byte, and from the ENTER to the marker. Written in C
 * so that the reader, not the door, is never what is measured.
 *   picture_reader FD ENTER_HEX MARKER_HEX MIN FIRST_HEX LAST_HEX SIZE */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static size_t unhex(const char* s, unsigned char* out, size_t cap) {
  size_t n = 0;
  for (; s[0] && s[1] && n < cap; s += 2) {
    unsigned v;
    sscanf(s, "%2x", &v);
    out[n++] = (unsigned char)v;
  }
  return n;
}

static long long since(const struct timespec* a, const struct timespec* b) {
  return (long long)(b->tv_sec - a->tv_sec) * 1000000000LL +
         (b->tv_nsec - a->tv_nsec);
}

int main(int argc, char** argv) {
  if (argc != 8) return 2;
  unsigned char enter[16], marker[64], first[64], last[64];
  int fd = atoi(argv[1]);
  size_t enterLen = unhex(argv[2], enter, sizeof enter);
  size_t markerLen = unhex(argv[3], marker, sizeof marker);
  size_t min = (size_t)strtoul(argv[4], NULL, 10);
  size_t firstLen = unhex(argv[5], first, sizeof first);
  size_t lastLen = unhex(argv[6], last, sizeof last);
  size_t size = (size_t)strtoul(argv[7], NULL, 10);
  size_t cap = min * 2 + (1 << 20), have = 0;
  long long start = -1;  /* where the picture starts in what was read */
  unsigned char* got = malloc(cap);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct timespec t0, tFirst = {0, 0}, tLast = {0, 0}, tEnd;
  int lastSeen = 0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  if (write(fd, enter, enterLen) != (ssize_t)enterLen) return 1;
  for (;;) {
    ssize_t n = read(fd, got + have, cap - have);
    if (n <= 0) return 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    size_t from = have > markerLen ? have - markerLen : 0;
    size_t firstFrom = have > firstLen ? have - firstLen : 0;
    have += (size_t)n;
    if (start < 0) {
      unsigned char* at = memmem(got + firstFrom, have - firstFrom, first,
                                 firstLen);
      if (at) {
        start = at - got;
        tFirst = now;
      }
    }
    if (start >= 0 && !lastSeen && have >= (size_t)start + size) {
      lastSeen = 1;
      tLast = now;
    }
    if (have >= min && memmem(got + from, have - from, marker, markerLen)) {
      tEnd = now;
      break;
    }
    if (have == cap) return 1;
  }
  if (!lastSeen ||
      memcmp(got + start + size - lastLen, last, lastLen) != 0)
    return 1;  /* the picture did not arrive as it is stored */
  printf("%lld %lld\n", since(&tFirst, &tLast), since(&t0, &tEnd));
  return 0;
}

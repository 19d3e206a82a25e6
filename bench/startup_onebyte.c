/* The yardstick for the door's start-up: a program that writes one byte to
   the caller's link (VANTREL_COM1=fd:N, as the door is given it) and exits.
   The start-up benchmark spawns it exactly as it spawns the door. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(void) {
  const char* link = getenv("VANTREL_COM1");
  if (!link || strncmp(link, "fd:", 3) != 0) return 2;
  return write(atoi(link + 3), "\033", 1) == 1 ? 0 : 1;
}

// vokrina: the vocabulary quiz door.
#include "vantrel/session/vantrel.h"
#include "vokrina/vokrina.h"
#include "vantrel/platform/host-posix.h"

int main(int argc, char** argv) {
  SetHost(CreatePosixHost(argc, argv));
  return RunDoor(VokrinaMain);
}

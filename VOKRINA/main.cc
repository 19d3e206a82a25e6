// vokrina: the vocabulary quiz door.
#include "VANTREL/vantrel.h"
#include "VOKRINA/vokrina.h"
#include "platform/host-posix.h"

int main(int argc, char** argv) {
  SetHost(CreatePosixHost(argc, argv));
  return RunDoor(VokrinaMain);
}

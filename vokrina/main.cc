// vokrina: the vocabulary quiz door.
#include "vantrel/session/vantrel.h"
#include "vokrina/vokrina.h"
#include "vantrel/platform/host-posix.h"
#include "vantrel/platform/viewer.h"

int main(int argc, char** argv) {
  int code = 0;
  if (RunViewerCommand(argc, argv, code)) return code;  // --attach, --nodes
  SetHost(CreatePosixHost(argc, argv));
  return RunDoor(VokrinaMain);
}

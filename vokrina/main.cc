// vokrina: the vocabulary quiz door.
#include "vantrel/door.h"
#include "vokrina/setup.h"
#include "vokrina/vokrina.h"

int main(int argc, char** argv) {
  return vantrel::Run(VokrinaMain, argc, argv, VokrinaProgram());
}

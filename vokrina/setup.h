// The vokrina command's own words for --help, --version and --init DIR.
#pragma once

#include "vantrel/door.h"

// The game's name, version, usage, the data files --init copies from the
// installed share/vokrina/ and the sample configuration it writes.
const vantrel::Program& VokrinaProgram();

// The fake host (part of the library: Vantrel::testing) with the
// framework's own view of it.
#pragma once

#include "vantrel/testing/fake_host.h"
#include "vantrel/testing/seam.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

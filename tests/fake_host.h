// Moved: the fake host is part of the library (Vantrel::testing).
#pragma once

#include "vantrel/testing/fake_host.h"

using namespace vantrel::detail;
using namespace vantrel::testing;

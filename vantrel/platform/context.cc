#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {
// Constant-initialized: ready before any other file's start-up code runs.
constinit Door door;
}

Door& TheDoor() { return door; }

}  // namespace vantrel::detail

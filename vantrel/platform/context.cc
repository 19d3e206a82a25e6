#include "vantrel/platform/context.h"

namespace vantrel::detail {

namespace {
Door door;
}

Door& TheDoor() { return door; }

}  // namespace vantrel::detail

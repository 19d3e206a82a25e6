#include "vantrel/platform/context.h"

namespace vantrel::detail {

// Made at its first use: ready for any file's start-up code.
Door& TheDoor() {
  static Door door;
  return door;
}

}  // namespace vantrel::detail

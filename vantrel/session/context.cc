// The door context's Reset, here where every layer's part is known.
#include "vantrel/platform/context.h"

#include "vantrel/dropfile/session.h"
#include "vantrel/platform/nodes.h"
#include "vantrel/platform/viewers.h"

namespace vantrel::detail {

void Door::Reset() {
  viewers::EndAll("the session has ended");
  nodes::Unlisten();
  *this = Door();
  ResetSession();
}

}  // namespace vantrel::detail

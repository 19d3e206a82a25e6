/*
 * Defines the shared session record and error location, and resets both together.
 */
#include "vantrel/dropfile/session.h"

#include "vantrel/platform/errors.h"

namespace vantrel::detail {

SessionRecord Session;
int ErrorLocation = 0;

void ResetSession() { Session = SessionRecord{}; ErrorLocation = 0; }

}  // namespace vantrel::detail

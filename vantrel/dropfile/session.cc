/*
 * Defines the shared session state and resets it, ErrorLocation included.
 */
#include "vantrel/dropfile/session.h"

#include "vantrel/platform/errors.h"

SessionRecord Session;
int16_t ErrorLocation = 0;

void ResetSession() { Session = SessionRecord{}; ErrorLocation = 0; }

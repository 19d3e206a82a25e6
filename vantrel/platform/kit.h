// The serial-port kit: the door's only way to the caller.
//
// On this host the "port" is whatever link the board gave the door: a serial
// device, an inherited descriptor (socket or terminal), or standard input
// and output; a TCP socket speaks telnet. The link for port n is named by
// VANTREL_COM<n> (or by the drop file itself, Session.CallerLinkSpec).
// Received bytes are read in large chunks into the kit's own buffer;
// ComReadByte serves one byte from it. Output goes into the kit's output
// buffer and leaves in one write when the door is about to wait (ComFlush,
// and every question about the line: ComDataWaiting, ComCarrierLost), when
// the buffer holds a piece (ComPieceSize), and when the link is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::detail {

// Opens the link for port, as the board set it up (speed, framing and
// flow control are the board's). fossil: the board's own connection
// ("FOSSIL"), standard input and output unless VANTREL_COM<port> names
// another. True when it opened (the FOSSIL answer); ComOpenError says why
// not.
bool ComOpen(int port, bool fossil);
void ComClose();                    // gives the link back as found
void ComPurgeInput();               // drops every byte received so far
bool ComDataWaiting();              // a byte waits; carrier check
int ComReadByte();                  // next byte, 0 at once when none
void ComWriteString(std::string_view text);  // into the output buffer
void ComFlush();                    // sends the buffer now; carrier check
bool ComCarrierLost();              // the carrier is gone
bool ComLinkIsSerial();             // a serial device we opened

// The caller's bytes come in only while the door waits on the line: a loop
// that sends output as fast as it can need look at the line again only
// after the output buffer went to it (the count changed), and may take
// what was received meanwhile with ComReadReceivedByte.
uint64_t ComSendCount();            // times the output buffer went out
int ComReadReceivedByte();          // as ComReadByte, without reading the line
bool ComHasReceived();              // a byte received waits; the line unread
// The last read from the line took all it had then (less than a full
// piece): once what it brought is taken, a burst of keys is over.
bool ComLineDrained();
// The output that leaves in one write: 256 KB, and on a serial line about
// a tenth of a second's worth at its speed.
size_t ComPieceSize();

// A caller who takes no output must not hold the node: a write waits at
// most 60 s without progress, and once the session's limits are due (the
// monotonic ms deadline() gives) no more than 1 s without progress; then
// the line counts as gone (carrier loss). nullptr: only the 60 s.
void ComSetWriteDeadline(int64_t (*deadline)());

// The carrier-loss report: while armed, ComDataWaiting and ComWriteString
// call the handler right after they find the carrier gone (it never returns).
void ComSetCarrierHandler(void (*handler)());

// Why the last ComOpen failed (empty when it worked): a device that cannot be
// opened is a run-time error on this host, reported by the caller of ComOpen.
const std::string& ComOpenError();
// The link the last ComOpen was asked to open ("/dev/ttyS0", "fd:5", "stdio").
const std::string& ComLinkName();

// The link for the next ComOpen when the drop file itself names it (an
// inherited descriptor "fd:N" or "stdio"); empty: VANTREL_COM<port>.
void ComUseLink(const std::string& linkName);

// Telnet on the next ComOpen: -1 as the link turns out (a TCP socket speaks
// it unless VANTREL_TELNET is off), 0 never, 1 always (Session.LinkTelnet).
void ComUseTelnet(int mode);

// The caller's terminal decodes UTF-8 (the terminal probe found it, or the
// sysop said so): from now on the CP437 text the door sends goes out as
// UTF-8, and the caller's UTF-8 characters come in as CP437 keys. Off at
// every ComOpen.
void ComUseUtf8(bool on);
bool ComUtf8();

}  // namespace vantrel::detail

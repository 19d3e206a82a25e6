// Questions about a descriptor the board says it handed over (the caller
// link named by a drop file), and a few descriptors for tests of them.
#pragma once

namespace vantrel::detail {

bool DescriptorIsOpen(int fd);    // an open descriptor of this process
bool DescriptorIsSocket(int fd);  // an open socket of any family

// For tests: a connected pair of local stream sockets, or a pipe (read end
// first); false when the system refuses. Close each with CloseDescriptor.
bool OpenSocketPair(int& first, int& second);
bool OpenPipe(int& readEnd, int& writeEnd);
void CloseDescriptor(int fd);

}  // namespace vantrel::detail

// Whether the sysop's keys at the local console may be trusted.
//
// Boards on POSIX often run doors with the caller on the door's own standard
// input and output, so the console's keys can be the caller's. The sysop
// key table (chat, shell, exit, time, level, toggles) acts on console keys
// only while this holds; otherwise they serve as plain input. The POSIX host
// decides it at start and whenever the caller link opens; elsewhere (the
// fake host of the tests) it stays true unless a test sets it.
#pragma once

namespace vantrel::detail {

bool ConsoleKeysTrusted();
void SetConsoleKeysTrusted(bool value);

}  // namespace vantrel::detail

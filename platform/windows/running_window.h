#pragma once

// Finding the running instance's main window on Windows: the first top-level window, in Z
// order, that carries the marker window property.

#include <string>

namespace keyloom {

// Brings that window forward: restored when minimised, shown, updated, put on top and made
// the foreground window. False when no window carries the marker. The window is never sent a
// message of its own to do it: one the program does not know could end it.
bool BringRunningWindowForward(const std::wstring& marker);

}  // namespace keyloom

#pragma once

namespace keyloom {

// The program with its window: the single-instance check (a second start brings the first
// one's window forward and ends with 0), the language and folders, the database, the keyboard
// (the virtual one when none can be used, or always with `demo`), then the main window until
// it closes. Returns the process's exit code; 1 when there is no display to open it on.
int RunMainWindow(bool demo);

}  // namespace keyloom

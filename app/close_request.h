#pragma once
// A request from outside the program to end it (a signal, the console's
// Ctrl+C or close) closes its windows as their close boxes do, so the program
// ends the normal way, with exit status 0.

namespace vorlindy {

// On the GUI thread: the windows are closed by the event loop, as soon as one
// runs; during start-up that is the main loop once it runs. A request that
// comes after the toolkit has gone is dropped: the program is ending anyway.
void RequestWindowsClose();

}  // namespace vorlindy

#pragma once
// A request to end the program from outside (SIGTERM from a session that
// logs out or from kill, SIGHUP when the terminal goes, SIGINT from Ctrl+C)
// closes the program's windows as the close box does, so the program ends
// the normal way: its web-engine processes ended, exit status 0.

namespace vorlindy {

// Takes the three signals over for the rest of the process's life, from the
// start, before the toolkit is up: they are handled on the GUI thread by the
// event loop, so a request that comes during start-up closes the window as
// soon as the loop runs, and one that comes after the loop has ended is
// dropped (the program is ending anyway).
void CloseWindowsOnTerminationSignals();

}  // namespace vorlindy

#pragma once
// The platform under the toolkit: what must be in place before the toolkit
// starts, and what is left to tidy once it has shut down. One implementation
// per platform (app/gtk/, app/msw/).

namespace vorlindy {

// Runs first, before the toolkit starts: requests to end the program from
// outside are taken over, the window system is chosen, and the places the
// libraries keep their per-session files are settled.
void PreparePlatform();

// Runs last, after the toolkit has shut down, on every way out (the fatal one
// too): removes what the libraries left in those places for this process.
void ReleasePlatform();

}  // namespace vorlindy

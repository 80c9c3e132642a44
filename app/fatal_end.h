#pragma once
// The last steps of a fatal failure, shared by every kind of it.

namespace vorlindy {

// On the GUI thread: holds every event back for good, shows the error box
// naming the failure, empties the clean-up slot without running it, runs the
// rest of the end processing and ends the process with status -1 (255).
// Allocates only for the box and what follows it.
[[noreturn]] void EndFatally(const char* what);

}  // namespace vorlindy

#pragma once
// Whether the web engine's sandbox can start on this machine. The engine runs
// its page processes through bubblewrap, which needs the kernel to let it make
// new namespaces (user namespaces, for a user other than root); where it
// cannot, a sandboxed page process would never start. The probe runs the
// engine's launcher once, the way the engine runs it, with a command that does
// nothing. That takes some 20 ms, so it is started early, in the background,
// and its answer is collected when the web engine's context is made.

#include <string>

namespace vorlindy {

// Starts the probe; does nothing when it has already started.
void StartPageSandboxProbe();

// Waits for the probe (starting it first when need be): true when the sandbox
// can start; otherwise false with the reason in *reason. The answer is kept.
bool PageSandboxCanStart(std::string* reason);

}  // namespace vorlindy

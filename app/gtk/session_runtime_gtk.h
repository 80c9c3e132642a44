#pragma once
// The per-session runtime folder ($XDG_RUNTIME_DIR) where the libraries keep
// the files that live only while a program runs: the web engine's sandbox
// records and bus sockets, GTK's settings notices, the sound server's
// sockets. A desktop session always has one. Without one (a bare X server,
// a remote shell, a scheduled job) each library falls back to the user's
// cache or configuration folder and leaves its files there for good; the
// program then makes a private one for its own run and removes it at the end.

namespace vorlindy {

// Before anything asks GLib for the runtime folder, which it keeps once read.
void EnsureSessionRuntimeFolder();

// After the web engine's processes have ended: removes the private folder, or,
// in the session's own, the sandbox records of this process.
void TidySessionRuntimeFolder();

}  // namespace vorlindy

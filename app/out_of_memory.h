#pragma once
// Running out of memory, wherever it happens, takes one path: no recursion, no
// deadlock, the error box from the GUI thread when that can be done safely,
// and the end with status -1 (255). A music playback lacking memory is not on
// this path: it ends unheard (media/quiet_memory.h).
//
// - operator new failing on the GUI thread: a memory reserve is released and
//   the error box is shown there and then.
// - operator new failing on another thread: that thread wakes the GUI thread,
//   which shows the box, and waits; if the GUI thread does not take over
//   within 10 s, the process ends at once.
// - the path itself running out of memory (the reserve was not enough): the
//   process ends at once, without the box.
// - GLib's own allocation failures (g_malloc, so GTK and the web engine's
//   GLib calls): GLib cannot be told to fail gracefully any more (its
//   g_mem_set_vtable does nothing since GLib 2.46), and the failing call may
//   hold the toolkit's own locks, so no box can be shown safely; the program
//   ends at once with status 255 (a line on stderr) instead of GLib's abort.
//
// "At once" means: no box, no clean-up routine, no handler; the process exits
// with status 255.

namespace vorlindy {

// Call once on the GUI thread, before the toolkit starts.
void InstallOutOfMemoryHandling();

// The path itself; callable on any thread.
[[noreturn]] void FailForLackOfMemory();

}  // namespace vorlindy

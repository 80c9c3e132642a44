#pragma once
// The platform's part of the out-of-memory path (app/out_of_memory.h): how
// another thread wakes the GUI thread, and the platform library's own
// allocation failures. Each platform has its own (app/gtk/, app/msw/).

namespace vorlindy {

// Called once on the GUI thread before the toolkit starts. Everything a wake-up
// needs is made here; waking later allocates nothing.
void PrepareGuiThreadWakeUp(void (*on_woken)());

// Safe from any thread: on_woken runs on the GUI thread once its event loop
// next turns. False when there is no way to wake it.
bool WakeGuiThread();

// From now on, an allocation failure inside the platform's own library (one
// that cannot be made to fail gracefully) calls end_at_once on the thread it
// happens on.
void CatchLibraryAllocationFailures(void (*end_at_once)());

}  // namespace vorlindy

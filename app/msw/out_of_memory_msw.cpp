// The out-of-memory path's platform part on Windows: a message posted to a
// window of the GUI thread wakes it. The libraries below the toolkit (the
// system's, the C runtime) report a failed allocation to their caller rather
// than ending the process, so there is nothing of theirs to catch.

#include <windows.h>

#include <atomic>
#include <optional>

#include "app/msw/gui_thread_window_msw.h"
#include "app/out_of_memory_platform.h"

namespace vorlindy {

namespace {

void (*woken)() = nullptr;
void OnWake() { woken(); }

// Made at preparation and kept until the process ends.
std::optional<GuiThreadWindow> wake_window;
std::atomic<HWND> wake_target{nullptr};

}  // namespace

void PrepareGuiThreadWakeUp(void (*on_woken)()) {
  woken = on_woken;
  wake_window.emplace(L"VorlindyWakeUp", &OnWake);
  wake_target.store(wake_window->Handle());
}

bool WakeGuiThread() { return PostToGuiThread(wake_target.load()); }

void CatchLibraryAllocationFailures(void (*)()) {}

}  // namespace vorlindy

// Running out of memory on demand, for the test build vorlindy-out-of-memory.
// VORLINDY_TEST_OUT_OF_MEMORY picks where it happens once the program gets
// SIGUSR2:
//   gui     the next allocation (operator new) on the GUI thread fails;
//   worker  a thread of this test build allocates, and that allocation fails;
//   all     every allocation fails from then on, on every thread;
//   glib    g_malloc fails on the GUI thread.
// Nothing here runs before the signal, so the program is the ordinary one.

#include <glib-unix.h>
#include <glib.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "tests/support/failing_new.h"

namespace {

std::atomic<bool> fail_next_on_gui{false};
std::atomic<bool> fail_all{false};
thread_local bool fail_here = false;
std::thread::id gui_thread;

gboolean OnTrigger(gpointer mode) {
  const char* where = static_cast<const char*>(mode);
  if (std::strcmp(where, "gui") == 0) {
    fail_next_on_gui = true;
  } else if (std::strcmp(where, "all") == 0) {
    fail_all = true;
  } else if (std::strcmp(where, "worker") == 0) {
    std::thread([] {
      fail_here = true;
      // A direct call: a new-expression whose result goes unused may be left out.
      [[maybe_unused]] void* volatile lost = ::operator new(64);
    }).detach();
  } else if (std::strcmp(where, "glib") == 0) {
    [[maybe_unused]] gpointer lost = g_malloc(G_MAXSIZE / 2);
  }
  return G_SOURCE_CONTINUE;
}

// On the GUI thread before main: the toolkit's main loop dispatches the signal.
const bool installed = [] {
  const char* where = std::getenv("VORLINDY_TEST_OUT_OF_MEMORY");
  if (where == nullptr) return false;
  gui_thread = std::this_thread::get_id();
  g_unix_signal_add(SIGUSR2, &OnTrigger, const_cast<char*>(where));
  return true;
}();

}  // namespace

namespace vorlindy::testing {

bool AllocationFails(std::size_t) {
  if (fail_all.load(std::memory_order_relaxed)) return true;
  if (fail_here) return true;
  if (fail_next_on_gui.load(std::memory_order_relaxed) &&
      std::this_thread::get_id() == gui_thread) {
    return fail_next_on_gui.exchange(false);
  }
  return false;
}

}  // namespace vorlindy::testing

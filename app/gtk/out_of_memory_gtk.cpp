// The out-of-memory path's platform part on GLib: an eventfd watched by the
// main loop wakes the GUI thread, and GLib's own allocation failures are
// caught in its log writer.

#include <glib-unix.h>
#include <glib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "app/out_of_memory_platform.h"

namespace vorlindy {

namespace {

// Readable once another thread asks the GUI thread; kept for the process's
// life, as is its watch in the main loop.
int wake_descriptor = -1;
void (*woken)() = nullptr;
void (*end_at_once)() = nullptr;

gboolean OnWakeUp(gint descriptor, GIOCondition, gpointer) {
  woken();
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(descriptor, &count, sizeof count);
  return G_SOURCE_CONTINUE;
}

bool IsAllocationFailure(GLogLevelFlags level, const GLogField* fields, gsize count) {
  if ((level & G_LOG_LEVEL_ERROR) == 0) return false;
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0 &&
        std::strstr(static_cast<const char*>(fields[i].value), "failed to allocate") != nullptr) {
      return true;
    }
  }
  return false;
}

GLogWriterOutput OnGLibLog(GLogLevelFlags level, const GLogField* fields, gsize count,
                           gpointer data) {
  if (IsAllocationFailure(level, fields, count)) end_at_once();
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

void PrepareGuiThreadWakeUp(void (*on_woken)()) {
  woken = on_woken;
  wake_descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_descriptor >= 0) {
    g_unix_fd_add_full(G_PRIORITY_HIGH, wake_descriptor, G_IO_IN, &OnWakeUp, nullptr, nullptr);
  }
}

bool WakeGuiThread() {
  const std::uint64_t one = 1;
  return wake_descriptor >= 0 &&
         write(wake_descriptor, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

void CatchLibraryAllocationFailures(void (*on_failure)()) {
  end_at_once = on_failure;
  g_log_set_writer_func(&OnGLibLog, nullptr, nullptr);
}

}  // namespace vorlindy

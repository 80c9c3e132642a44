#include "app/out_of_memory.h"

#include <glib-unix.h>
#include <glib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "app/fatal_end.h"
#include "media/quiet_memory.h"

namespace vorlindy {

namespace {

constexpr const char* kWhat = "The program has run out of memory.";
constexpr std::size_t kReserveBytes = 8 << 20;  // enough for the error box
constexpr auto kTakeOverLimit = std::chrono::seconds(10);

// Memory held back from the start and given back when memory runs out, so
// that the error box can still be built.
class Reserve {
 public:
  ~Reserve() { Release(); }
  void Take(std::size_t bytes) { std::free(block_.exchange(std::malloc(bytes))); }
  void Release() { std::free(block_.exchange(nullptr)); }

 private:
  std::atomic<void*> block_{nullptr};
};

// Everything here is set up before it can be needed and allocates nothing later.
std::thread::id gui_thread;
Reserve reserve;
int wake_descriptor = -1;          // readable once another thread asks the GUI thread; kept for the
                                   // process's life, as is its watch in the main loop
std::atomic<bool> failing{false};  // the path has begun on some thread
std::atomic<bool> gui_took_over{false};  // the GUI thread is showing the box
thread_local bool on_the_path = false;

[[noreturn]] void EndAtOnce(const char* why) {
  const char* parts[] = {"Vorlindy: ", why, "\n"};
  for (const char* part : parts) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, part, std::strlen(part));
  }
  std::_Exit(255);
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();  // the thread that shows the box ends the process
}

void OnOutOfMemory() {
  // Inside a quiet scope the caller copes with std::bad_alloc itself.
  if (MemoryLackIsQuiet()) throw std::bad_alloc();
  FailForLackOfMemory();
}

gboolean OnWakeUp(gint descriptor, GIOCondition, gpointer) {
  if (failing.load() && !gui_took_over.load()) FailForLackOfMemory();
  std::uint64_t count = 0;  // woken again while the box is up: nothing more to do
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
  if (IsAllocationFailure(level, fields, count)) {
    reserve.Release();
    EndAtOnce(kWhat);
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

void InstallOutOfMemoryHandling() {
  gui_thread = std::this_thread::get_id();
  reserve.Take(kReserveBytes);
  wake_descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_descriptor >= 0) {
    g_unix_fd_add_full(G_PRIORITY_HIGH, wake_descriptor, G_IO_IN, &OnWakeUp, nullptr, nullptr);
  }
  g_log_set_writer_func(&OnGLibLog, nullptr, nullptr);
  std::set_new_handler(&OnOutOfMemory);
}

void FailForLackOfMemory() {
  if (on_the_path) EndAtOnce(kWhat);  // the path itself lacks memory
  on_the_path = true;
  reserve.Release();
  failing.store(true);
  if (std::this_thread::get_id() == gui_thread) {
    if (gui_took_over.exchange(true)) EndAtOnce(kWhat);
    EndFatally(kWhat);
  }
  if (gui_took_over.load()) WaitForTheEnd();
  const std::uint64_t one = 1;
  if (wake_descriptor < 0 ||
      write(wake_descriptor, &one, sizeof one) != static_cast<ssize_t>(sizeof one)) {
    EndAtOnce(kWhat);
  }
  const auto deadline = std::chrono::steady_clock::now() + kTakeOverLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (gui_took_over.load()) WaitForTheEnd();
    usleep(10'000);
  }
  EndAtOnce(kWhat);
}

}  // namespace vorlindy

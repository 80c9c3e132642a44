#include "app/out_of_memory.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "app/fatal_end.h"
#include "app/out_of_memory_platform.h"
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
std::atomic<bool> failing{false};        // the path has begun on some thread
std::atomic<bool> gui_took_over{false};  // the GUI thread is showing the box
thread_local bool on_the_path = false;

[[noreturn]] void EndAtOnce(const char* why) {
  // stderr is unbuffered: nothing is allocated on the way out.
  const char* parts[] = {"Vorlindy: ", why, "\n"};
  for (const char* part : parts) std::fwrite(part, 1, std::strlen(part), stderr);
  std::_Exit(255);
}

[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // the box's thread ends it
}

void OnOutOfMemory() {
  // Inside a quiet scope the caller copes with std::bad_alloc itself.
  if (MemoryLackIsQuiet()) throw std::bad_alloc();
  FailForLackOfMemory();
}

// On the GUI thread, woken by another thread that ran out of memory.
void OnWokenForLackOfMemory() {
  if (failing.load() && !gui_took_over.load()) FailForLackOfMemory();
  // Woken again while the box is up: nothing more to do.
}

void EndForLibraryLackOfMemory() {
  reserve.Release();
  EndAtOnce(kWhat);
}

}  // namespace

void InstallOutOfMemoryHandling() {
  gui_thread = std::this_thread::get_id();
  reserve.Take(kReserveBytes);
  PrepareGuiThreadWakeUp(&OnWokenForLackOfMemory);
  CatchLibraryAllocationFailures(&EndForLibraryLackOfMemory);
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
  if (!WakeGuiThread()) EndAtOnce(kWhat);
  const auto deadline = std::chrono::steady_clock::now() + kTakeOverLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (gui_took_over.load()) WaitForTheEnd();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EndAtOnce(kWhat);
}

}  // namespace vorlindy

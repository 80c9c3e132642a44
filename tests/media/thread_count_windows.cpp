// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <memory>
#include <system_error>
#include <type_traits>

#include "tests/media/thread_count.h"

namespace vorlindy::testing {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

}  // namespace

std::size_t ThreadCount() {
  // A snapshot of every thread in the system, each with its process.
  const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  // Failure to take the snapshot is thrown with the system's error code rather than reported as
  // zero threads.
  if (taken == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "CreateToolhelp32Snapshot");
  }
  // From here the handle is owned, so it is closed on every return and throw below.
  const std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser> snapshot(taken);
  std::size_t count = 0;
  THREADENTRY32 entry{};
  // Thread32First and Thread32Next need dwSize set to the structure's size before the first call.
  entry.dwSize = sizeof entry;
  for (BOOL found = Thread32First(snapshot.get(), &entry); found;
       found = Thread32Next(snapshot.get(), &entry)) {
    // The snapshot covers every process, so only threads owned by this process are counted.
    count += entry.th32OwnerProcessID == GetCurrentProcessId();
  }
  return count;
}

}  // namespace vorlindy::testing

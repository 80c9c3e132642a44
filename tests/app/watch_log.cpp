// Writes are unbuffered so a killed process loses no line.

#include "tests/app/watch_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace vorlindy::testing {

namespace {

int LogDescriptor() {
  // Opened once, on first use; an unset VORLINDY_WATCH_LOG or a failed open leaves -1, and every
  // later event is then dropped.
  static const int fd = [] {
    const char* path = std::getenv("VORLINDY_WATCH_LOG");
    // O_APPEND puts each write at the file's current end, and O_CLOEXEC keeps the descriptor out
    // of programs this process starts.
    return path == nullptr ? -1 : ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

}  // namespace

void LogEvent(std::string_view event, std::string_view argument) {
  static std::mutex lock;  // any thread may log
  const int fd = LogDescriptor();
  if (fd < 0) return;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  std::string line = std::to_string(micros) + " " + std::string(event);
  if (!argument.empty()) line += " " + std::string(argument);
  line += "\n";
  // The line is built before the lock is taken, so the lock only orders the writes; a short or
  // failed write is ignored.
  const std::lock_guard<std::mutex> guard(lock);
  const ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
}

}  // namespace vorlindy::testing

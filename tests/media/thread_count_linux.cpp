/*
 * Counts this process's threads as the non-dot entries of /proc/self/task, and returns zero if
 * that directory cannot be opened.
 */
#include <dirent.h>

#include "tests/media/thread_count.h"

namespace vorlindy::testing {

std::size_t ThreadCount() {
  std::size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

}  // namespace vorlindy::testing

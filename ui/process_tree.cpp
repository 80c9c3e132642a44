/*
 * Reads Linux /proc for a process's descendants, a process's name and resident memory, and the
 * machine's physical memory. DescendantProcesses walks the tree breadth-first through ChildrenOf,
 * which merges the children files of every thread. Unreadable entries give empty or no results
 * rather than errors.
 */
#include "ui/process_tree.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vorlindy {

namespace {

std::string ProcPath(pid_t pid, const char* leaf) {
  return "/proc/" + std::to_string(pid) + "/" + leaf;
}

// The children of one process: the union of what each of its threads started.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  // The error_code overload turns a vanished process into no children instead of an exception.
  std::filesystem::directory_iterator tasks(ProcPath(pid, "task"), error);
  if (error) return children;
  for (const auto& task : tasks) {
    std::ifstream file(task.path() / "children");
    for (long child = 0; file >> child;) {
      if (child > 0) children.push_back(static_cast<pid_t>(child));
    }
  }
  // Sorting then unique leaves each pid once.
  std::sort(children.begin(), children.end());
  children.erase(std::unique(children.begin(), children.end()), children.end());
  return children;
}

}  // namespace

std::vector<pid_t> DescendantProcesses(pid_t pid) {
  std::vector<pid_t> found = ChildrenOf(pid);
  // An index, not an iterator, since push_back may reallocate while the list grows.
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (pid_t grandchild : ChildrenOf(found[i])) {
      if (std::find(found.begin(), found.end(), grandchild) == found.end()) {
        found.push_back(grandchild);
      }
    }
  }
  return found;
}

std::string ProcessName(pid_t pid) {
  std::ifstream file(ProcPath(pid, "comm"));
  std::string name;
  std::getline(file, name);
  return name;
}

std::optional<std::uint64_t> ResidentBytes(pid_t pid) {
  // statm: total and resident size in pages. A zombie reads as all zeros.
  std::ifstream file(ProcPath(pid, "statm"));
  std::uint64_t total = 0;
  std::uint64_t resident = 0;
  if (!(file >> total >> resident)) return std::nullopt;
  const long page = ::sysconf(_SC_PAGESIZE);
  // 1000 resident pages at 4096 bytes each give 4096000; 4096 stands in only when sysconf fails.
  return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

std::optional<std::uint64_t> PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

}  // namespace vorlindy

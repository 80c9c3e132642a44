#include "ui/gtk/process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace vorlindy {

namespace {

// The watchdog reads these files many times a second: plain system calls,
// no streams.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[512];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::string ProcPath(pid_t pid) { return "/proc/" + std::to_string(pid); }

// The children of one process: the union of what each of its threads started.
void AddChildrenOf(pid_t pid, std::vector<pid_t>& found) {
  const std::string tasks = ProcPath(pid) + "/task";
  DIR* directory = ::opendir(tasks.c_str());
  if (directory == nullptr) return;
  while (const dirent* task = ::readdir(directory)) {
    if (task->d_name[0] < '0' || task->d_name[0] > '9') continue;
    const std::string text = ReadSmallFile(tasks + "/" + task->d_name + "/children");
    const char* at = text.c_str();
    for (char* end = nullptr;; at = end) {
      const long child = std::strtol(at, &end, 10);
      if (end == at) break;
      if (child > 0 && std::find(found.begin(), found.end(), child) == found.end()) {
        found.push_back(static_cast<pid_t>(child));
      }
    }
  }
  ::closedir(directory);
}

}  // namespace

std::vector<pid_t> DescendantProcesses(pid_t pid) {
  std::vector<pid_t> found;
  AddChildrenOf(pid, found);
  for (std::size_t i = 0; i < found.size(); ++i) AddChildrenOf(found[i], found);
  return found;
}

std::vector<pid_t> DescendantProcessesNamed(pid_t pid, const std::string& name) {
  std::vector<pid_t> named;
  for (pid_t descendant : DescendantProcesses(pid)) {
    if (ProcessName(descendant) == name) named.push_back(descendant);
  }
  return named;
}

std::string ProcessName(pid_t pid) {
  std::string name = ReadSmallFile(ProcPath(pid) + "/comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::optional<double> ProcessAgeSeconds(pid_t pid) {
  // Field 22 of stat is the start time in clock ticks after boot; the name
  // in field 2 may hold spaces and parentheses, so fields count from its end.
  const std::string text = ReadSmallFile(ProcPath(pid) + "/stat");
  std::size_t at = text.rfind(')');
  if (at == std::string::npos) return std::nullopt;
  for (int field = 2; field < 22 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
  if (at == std::string::npos) return std::nullopt;
  const unsigned long long started = std::strtoull(text.c_str() + at + 1, nullptr, 10);
  timespec now{};
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0 || ticks <= 0) return std::nullopt;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
         static_cast<double>(started) / static_cast<double>(ticks);
}

std::optional<std::uint64_t> ResidentBytes(pid_t pid) {
  // statm: total and resident size in pages. A zombie reads as all zeros.
  const std::string text = ReadSmallFile(ProcPath(pid) + "/statm");
  const char* at = text.c_str();
  char* end = nullptr;
  std::strtoull(at, &end, 10);
  if (end == at) return std::nullopt;
  at = end;
  const unsigned long long resident = std::strtoull(at, &end, 10);
  if (end == at) return std::nullopt;
  const long page = ::sysconf(_SC_PAGESIZE);
  return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

std::optional<std::uint64_t> PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
}

}  // namespace vorlindy

#pragma once
// What the program can learn from /proc about the processes it started: the
// web engine runs each page in a helper process that is a child (or, inside a
// sandbox wrapper, a grandchild) of the program. Linux only; elsewhere every
// query finds nothing.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlindy {

// Every living descendant of pid, children before their own children.
std::vector<pid_t> DescendantProcesses(pid_t pid);

// The living descendants of pid whose short name is name.
std::vector<pid_t> DescendantProcessesNamed(pid_t pid, const std::string& name);

// The process's short name (at most 15 characters, as the kernel keeps it);
// empty when the process is gone.
std::string ProcessName(pid_t pid);

// How long ago the process started, in seconds; nothing when it is gone.
std::optional<double> ProcessAgeSeconds(pid_t pid);

// Resident memory of the process in bytes; nothing when it is gone.
std::optional<std::uint64_t> ResidentBytes(pid_t pid);

// Installed physical memory in bytes; nothing when it cannot be read.
std::optional<std::uint64_t> PhysicalMemoryBytes();

}  // namespace vorlindy

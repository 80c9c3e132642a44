#include "ui/gtk/sandbox_probe_gtk.h"

#include <gio/gio.h>

#include <optional>

#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

namespace {

// Where the engine looks for its launcher and for the D-Bus proxy it puts
// between the page and the session bus: fixed paths, not the PATH.
constexpr const char* kLauncher = "/usr/bin/bwrap";
constexpr const char* kBusProxy = "/usr/bin/xdg-dbus-proxy";

struct Probe {
  bool started = false;
  GObjectPtr<GSubprocess> launcher;  // while it runs
  std::string start_error;           // when it could not be started
  std::optional<bool> can_start;     // the answer, once collected
  std::string reason;
};

Probe& TheProbe() {
  static Probe probe;
  return probe;
}

}  // namespace

void StartPageSandboxProbe() {
  Probe& probe = TheProbe();
  if (probe.started) return;
  probe.started = true;
  if (!g_file_test(kBusProxy, G_FILE_TEST_IS_EXECUTABLE)) {
    probe.start_error = std::string(kBusProxy) + " is missing";
    return;
  }
  // The namespaces the engine asks for its page processes, and the parts of
  // /sys it always binds into them: it gives up on the page, and the program
  // with it, when one is missing (as in a chroot without /sys).
  // clang-format off
  const char* const argv[] = {
      kLauncher,
      "--ro-bind", "/", "/",
      "--ro-bind", "/sys/block", "/sys/block",
      "--ro-bind", "/sys/bus", "/sys/bus",
      "--ro-bind", "/sys/class", "/sys/class",
      "--ro-bind", "/sys/dev", "/sys/dev",
      "--ro-bind", "/sys/devices", "/sys/devices",
      "--unshare-pid", "--unshare-ipc", "--unshare-uts", "--unshare-net",
      "--die-with-parent",
      "/bin/true",
      nullptr};
  // clang-format on
  GError* error = nullptr;
  probe.launcher.reset(g_subprocess_newv(
      argv, GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
      &error));
  if (!probe.launcher) {
    probe.start_error =
        std::string(kLauncher) + " cannot run: " + (error ? error->message : "unknown error");
    g_clear_error(&error);
  }
}

bool PageSandboxCanStart(std::string* reason) {
  Probe& probe = TheProbe();
  if (!probe.can_start) {
    StartPageSandboxProbe();
    if (!probe.launcher) {
      probe.can_start = false;
      probe.reason = probe.start_error;
    } else if (!g_subprocess_wait(probe.launcher.get(), nullptr, nullptr) ||
               !g_subprocess_get_successful(probe.launcher.get())) {
      probe.can_start = false;
      probe.reason = std::string(kLauncher) + " cannot set up the page's namespace here";
    } else {
      probe.can_start = true;
    }
    probe.launcher.reset();
  }
  if (!*probe.can_start) *reason = probe.reason;
  return *probe.can_start;
}

}  // namespace vorlindy

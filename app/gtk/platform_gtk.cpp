#include <gdk/gdk.h>
#include <glib.h>

#include "app/gtk/session_runtime_gtk.h"
#include "app/gtk/termination_signals_gtk.h"
#include "app/platform.h"
#include "ui/gtk/sandbox_probe_gtk.h"

namespace vorlindy {

void PreparePlatform() {
  CloseWindowsOnTerminationSignals();
  EnsureSessionRuntimeFolder();
  // Mesa keeps the shaders it compiles in the user's cache folder for good;
  // the program and its web engine (which inherits this) write no files.
  g_setenv("MESA_SHADER_CACHE_DISABLE", "true", FALSE);
  // Placement at a screen position needs X11; Wayland sessions serve it through XWayland.
  gdk_set_allowed_backends("x11");
  // Answered in the background by the time the browser pane is made.
  StartPageSandboxProbe();
}

void ReleasePlatform() { TidySessionRuntimeFolder(); }

}  // namespace vorlindy

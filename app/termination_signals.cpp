#include "app/termination_signals.h"

#include <glib-unix.h>
#include <wx/toplevel.h>

#include <csignal>
#include <vector>

namespace vorlindy {

namespace {

gboolean OnTerminationSignal(gpointer) {
  // Copied first: a window that closes leaves the list.
  std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) window->Close(true);
  return G_SOURCE_CONTINUE;  // a second request finds nothing left to close
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
  }
}

}  // namespace vorlindy

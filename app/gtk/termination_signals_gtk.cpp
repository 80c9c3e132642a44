#include <glib-unix.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <csignal>
#include <vector>

#include "app/termination_signals.h"

namespace vorlindy {

namespace {

void CloseAllWindows() {
  // Copied first: a window that closes leaves the list. A second request finds
  // nothing left to close.
  std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) window->Close(true);
  // The closed windows are deleted in the idle processing that follows.
  wxWakeUpIdle();
}

gboolean OnTerminationSignal(gpointer) {
  // The close waits for an event loop: during start-up that is the main loop,
  // once it runs; a loop that runs dispatches it in its idle processing. A
  // signal is not an event of the window system, so the loop is woken for it.
  if (wxTheApp != nullptr) {
    wxTheApp->CallAfter(&CloseAllWindows);
    wxWakeUpIdle();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
  }
}

}  // namespace vorlindy

/*
 * Each of the three signals, once GLib's main loop sees it, asks on the GUI thread for the windows
 * to close.
 */
#include "app/gtk/termination_signals_gtk.h"

#include <glib-unix.h>

#include <csignal>
#include <initializer_list>

#include "app/close_request.h"

namespace vorlindy {

namespace {

gboolean OnTerminationSignal(gpointer) {
  RequestWindowsClose();
  // Keeps the watch, so a repeated signal asks again.
  return G_SOURCE_CONTINUE;
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    g_unix_signal_add(signal, &OnTerminationSignal, nullptr);
  }
}

}  // namespace vorlindy

/*
 * Reads the GTK window's focus widget directly and checks whether it is the given window's widget
 * or lies inside it.
 */
#include "ui/window_focus.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace vorlindy {

bool HoldsFrameFocus(wxTopLevelWindow& frame, wxWindow& window) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame.GetHandle()));
  GtkWidget* widget = window.GetHandle();
  // With no focus widget or no native widget, the answer is false.
  if (focus == nullptr || widget == nullptr) return false;
  // gtk_widget_is_ancestor is true when the focus widget sits somewhere inside the window's
  // widget.
  return focus == widget || gtk_widget_is_ancestor(focus, widget);
}

}  // namespace vorlindy

#pragma once
// A wx frame's own GTK widget, its GtkWindow.

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace vorlindy {

inline GtkWidget* WidgetOf(wxTopLevelWindow& frame) { return GTK_WIDGET(frame.GetHandle()); }

}  // namespace vorlindy

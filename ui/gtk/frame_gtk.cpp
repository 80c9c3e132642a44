// The frame's style, the key hook, the window drag and the focus holder on GTK.

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <functional>

#include "ui/frame_native.h"
#include "ui/gtk/frame_widget_gtk.h"
#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

// Caption, system menu and resize border are always set; each hint adds only its own box, so hints
// with just close give those three plus wxCLOSE_BOX.
long FrameStyle(const FrameHints& hints) {
  long style = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER;
  if (hints.close) style |= wxCLOSE_BOX;
  if (hints.maximize) style |= wxMAXIMIZE_BOX;
  if (hints.minimize) style |= wxMINIMIZE_BOX;
  return style;
}

// The client area paints the edge: GTK has no frame style for one.
bool FrameDrawsClientEdge() { return false; }

// The handler is moved into a heap copy owned by the connection, which DeleteData deletes when
// GLib drops the handler; a TRUE from the handler ends the key's handling there.
void InstallKeyHook(wxTopLevelWindow& frame, std::function<bool(const KeyStroke&)> handler) {
  using Handler = std::function<bool(const KeyStroke&)>;
  // "event" on the top-level window runs before GTK hands the key to the
  // focused widget, the web page included.
  g_signal_connect_data(WidgetOf(frame), "event",
                        G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer data) -> gboolean {
                          // Key releases and all other events return FALSE, so GTK handles them as
                          // usual.
                          if (event->type != GDK_KEY_PRESS) return FALSE;
                          const GdkEventKey& key = event->key;
                          KeyStroke press;
                          switch (key.keyval) {
                            case GDK_KEY_Tab:
                            case GDK_KEY_ISO_Left_Tab:
                            case GDK_KEY_KP_Tab:
                              press.key = HookKey::Tab;
                              break;
                            case GDK_KEY_Return:
                            case GDK_KEY_KP_Enter:
                            case GDK_KEY_ISO_Enter:
                              press.key = HookKey::Enter;
                              break;
                            default:
                              press.key = HookKey::Other;
                          }
                          // GDK_KEY_ISO_Left_Tab is counted as shift by itself, so it reports
                          // Shift+Tab whatever the modifier state carries.
                          press.shift = (key.state & GDK_SHIFT_MASK) != 0 ||
                                        key.keyval == GDK_KEY_ISO_Left_Tab;
                          press.control = (key.state & GDK_CONTROL_MASK) != 0;
                          press.alt = (key.state & GDK_MOD1_MASK) != 0;
                          return (*static_cast<Handler*>(data))(press) ? TRUE : FALSE;
                        }),
                        new Handler(std::move(handler)), &DeleteData<Handler>, GConnectFlags(0));
}

void BeginWindowDrag(wxTopLevelWindow& frame, const wxPoint& screen_position) {
  // Button 1 and the current event's time are handed to GTK, which asks the window manager to move
  // the window from that screen point.
  gtk_window_begin_move_drag(GTK_WINDOW(WidgetOf(frame)), 1, screen_position.x, screen_position.y,
                             gtk_get_current_event_time());
}

bool HoldsFrameFocus(wxTopLevelWindow& frame, wxWindow& window) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(WidgetOf(frame)));
  GtkWidget* widget = window.GetHandle();
  if (focus == nullptr || widget == nullptr) return false;
  // True when the focused widget is the window's own widget or lies inside it; no focus or no
  // handle gives false.
  return focus == widget || gtk_widget_is_ancestor(focus, widget);
}

}  // namespace vorlindy

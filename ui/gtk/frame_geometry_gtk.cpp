// The frame's place, size and window-manager functions under X11. At a scale
// factor above 1 the screen has that many device pixels for each of the
// toolkit's.

#include <X11/Xutil.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ui/frame_native.h"
#include "ui/gtk/frame_widget_gtk.h"
#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

namespace {

// How long the frame's size may settle before it is put back: a maximize
// arrives as a new size first and as the maximized state just after it.
constexpr guint kSettleMs = 100;

GdkWindow* X11WindowOf(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  return window != nullptr && GDK_IS_X11_WINDOW(window) ? window : nullptr;
}

template <typename T, typename Handler>
void Connect(GtkWidget* widget, const char* signal, Handler handler, T* data) {
  g_signal_connect_data(widget, signal, G_CALLBACK(handler), data, &DeleteData<T>,
                        GConnectFlags(0));
}

bool IsAtom(GdkAtom atom, const char* name) { return atom == gdk_atom_intern_static_string(name); }

// The atoms of an ATOM-typed property of window, or nothing when it has none.
std::optional<std::vector<GdkAtom>> ReadAtoms(GdkWindow* window, const char* property) {
  GdkAtom type = nullptr;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (!gdk_property_get(window, gdk_atom_intern_static_string(property),
                        gdk_atom_intern_static_string("ATOM"), 0, 1024, FALSE, &type, &format,
                        &length, &data) ||
      data == nullptr) {
    return std::nullopt;
  }
  const GlibBuffer<guchar> owned(data);
  // GDK hands ATOM properties over as GdkAtoms.
  const auto* atoms = reinterpret_cast<const GdkAtom*>(data);
  return std::vector<GdkAtom>(atoms, atoms + length / static_cast<gint>(sizeof(GdkAtom)));
}

// _NET_FRAME_EXTENTS, in device pixels; zero where the manager reports none.
struct Extents {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Extents ReadExtents(GdkWindow* window) {
  Extents extents;
  GdkAtom type = nullptr;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format,
                       &length, &data) &&
      data != nullptr) {
    const GlibBuffer<guchar> owned(data);
    // 32-bit X properties arrive as longs.
    if (format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
      const long* values = reinterpret_cast<const long*>(data);
      extents = Extents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                        static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
  }
  return extents;
}

// The client window's size, in device pixels, that gives the frame the outer
// size. GTK counts in scaled pixels and the extents are device pixels, and
// with an odd extent no scaled size fits: the size is set on the X window.
struct XFreeDeleter {
  void operator()(void* p) const { XFree(p); }
};

struct DeviceSize {
  int width = 0, height = 0;
  bool operator==(const DeviceSize&) const = default;
};
DeviceSize ClientSizeFor(GdkWindow* window, const wxSize& outer) {
  const int scale = gdk_window_get_scale_factor(window);
  const Extents e = ReadExtents(window);
  return DeviceSize{std::max(1, outer.x * scale - e.left - e.right),
                    std::max(1, outer.y * scale - e.top - e.bottom)};
}

// Holds the manager to the one client size through the size hints: the next
// size up from the base size is larger than any screen, and no size below it
// is allowed. mutter ignores a withheld resize function and openbox needs it
// to maximize, but neither lets a border drag or a resize request past these
// steps, while maximizing ignores them. (Equal minimum and maximum sizes would
// forbid maximizing too.) At a scale factor above 1 they also replace GDK's
// steps of the scale, with which an odd frame extent would miss by a pixel.
constexpr int kSizeStep = 1 << 14;

void HoldToSize(GdkWindow* window, const DeviceSize& size) {
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const std::unique_ptr<XSizeHints, XFreeDeleter> hints(XAllocSizeHints());
  long supplied = 0;
  if (!hints || !XGetWMNormalHints(display, GDK_WINDOW_XID(window), hints.get(), &supplied)) {
    return;
  }
  constexpr long kHolding = PMinSize | PBaseSize | PResizeInc;
  if ((hints->flags & kHolding) == kHolding && (hints->flags & PMaxSize) == 0 &&
      hints->min_width == size.width && hints->min_height == size.height &&
      hints->base_width == size.width && hints->base_height == size.height &&
      hints->width_inc == kSizeStep && hints->height_inc == kSizeStep) {
    return;  // as set before: writing again would only wake the manager
  }
  hints->flags = (hints->flags | kHolding) & ~PMaxSize;
  hints->min_width = hints->base_width = size.width;
  hints->min_height = hints->base_height = size.height;
  hints->width_inc = hints->height_inc = kSizeStep;
  XSetWMNormalHints(display, GDK_WINDOW_XID(window), hints.get());
}

DeviceSize CurrentClientSize(GdkWindow* window) {
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &root, &x, &y, &width,
                    &height, &border, &depth)) {
    return {};
  }
  return DeviceSize{static_cast<int>(width), static_cast<int>(height)};
}

// ---------------------------------------------------------------------------
// Window-manager functions

struct HintState {
  FrameHints hints;
  bool resize_for_maximize = false;
};

void ApplyHints(GdkWindow* window, const HintState& state) {
  // Listing functions without GDK_FUNC_ALL grants exactly those.
  int functions = GDK_FUNC_MOVE;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
  if (state.resize_for_maximize) functions |= GDK_FUNC_RESIZE;
  if (state.hints.maximize) {
    functions |= GDK_FUNC_MAXIMIZE;
    decorations |= GDK_DECOR_MAXIMIZE;
  }
  if (state.hints.minimize) {
    functions |= GDK_FUNC_MINIMIZE;
    decorations |= GDK_DECOR_MINIMIZE;
  }
  if (state.hints.close) functions |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(window, static_cast<GdkWMFunction>(functions));
  gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(decorations));
}

// Once the manager has said what it allows: if it withholds maximizing from a
// window it may not resize, grant resizing as well.
void AdaptToManager(GtkWidget* widget, HintState& state) {
  if (!state.hints.maximize || state.resize_for_maximize) return;
  GdkWindow* window = X11WindowOf(widget);
  if (window == nullptr) return;
  const auto allowed = ReadAtoms(window, "_NET_WM_ALLOWED_ACTIONS");
  if (!allowed) return;  // not managed yet, or a manager that does not say
  const auto maximizes = [](GdkAtom atom) {
    return IsAtom(atom, "_NET_WM_ACTION_MAXIMIZE_HORZ") ||
           IsAtom(atom, "_NET_WM_ACTION_MAXIMIZE_VERT");
  };
  if (std::any_of(allowed->begin(), allowed->end(), maximizes)) return;
  state.resize_for_maximize = true;
  ApplyHints(window, state);
}

// ---------------------------------------------------------------------------
// Keeping the outer size

// Asks the server, not only GDK: a manager writes the maximized frame's
// extents before the maximized state, and the state may not have reached
// GDK yet. Extents taken for a restored frame's would raise the minimum size
// above the restored size, and xfwm4 then refuses to restore the window.
bool IsMaximizedOrFullScreen(GdkWindow* window) {
  constexpr auto kNotHeld = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
  if ((gdk_window_get_state(window) & kNotHeld) != 0) return true;
  const auto state = ReadAtoms(window, "_NET_WM_STATE");
  if (!state) return false;
  return std::any_of(state->begin(), state->end(), [](GdkAtom atom) {
    return IsAtom(atom, "_NET_WM_STATE_MAXIMIZED_HORZ") ||
           IsAtom(atom, "_NET_WM_STATE_MAXIMIZED_VERT") || IsAtom(atom, "_NET_WM_STATE_FULLSCREEN");
  });
}

struct SizeKeeper {
  GtkWidget* widget = nullptr;
  wxSize outer;
  guint pending = 0;  // the settle time-out, while one runs

  SizeKeeper(GtkWidget* w, const wxSize& size) : widget(w), outer(size) {}
  SizeKeeper(const SizeKeeper&) = delete;
  SizeKeeper& operator=(const SizeKeeper&) = delete;
  ~SizeKeeper() {
    if (pending != 0) g_source_remove(pending);
  }

  // Each event starts the wait afresh: a manager changes the extents, the
  // size and the state one after the other, and the size is put back only
  // once the last of them has been seen.
  void Schedule() {
    if (pending != 0) g_source_remove(pending);
    pending = g_timeout_add(kSettleMs, &SizeKeeper::OnSettled, this);
  }

  static gboolean OnSettled(gpointer data) {
    auto* self = static_cast<SizeKeeper*>(data);
    self->pending = 0;
    self->Restore();
    return G_SOURCE_REMOVE;
  }

  void Restore() const {
    GdkWindow* window = X11WindowOf(widget);
    if (window == nullptr || !gtk_widget_get_mapped(widget)) return;
    if (IsMaximizedOrFullScreen(window)) return;
    const DeviceSize wanted = ClientSizeFor(window, outer);
    HoldToSize(window, wanted);
    if (CurrentClientSize(window) != wanted) {
      XResizeWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window),
                    static_cast<unsigned>(wanted.width), static_cast<unsigned>(wanted.height));
    }
    XFlush(GDK_WINDOW_XDISPLAY(window));
  }
};

}  // namespace

void SetFrameHints(wxTopLevelWindow& frame, const FrameHints& hints) {
  GtkWidget* widget = WidgetOf(frame);
  auto* state = new HintState{hints};
  if (GdkWindow* window = gtk_widget_get_window(widget)) ApplyHints(window, *state);
  // wx sets its own hints when the frame is realized; ours must come after.
  g_signal_connect_data(widget, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer data) {
                          ApplyHints(gtk_widget_get_window(w), *static_cast<HintState*>(data));
                        }),
                        state, &DeleteData<HintState>, G_CONNECT_AFTER);
  // The manager states the allowed actions when it takes the window on.
  g_signal_connect_data(widget, "map-event",
                        G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer data) -> gboolean {
                          AdaptToManager(w, *static_cast<HintState*>(data));
                          return FALSE;
                        }),
                        state, nullptr, GConnectFlags(0));
  gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK);
  g_signal_connect_data(
      widget, "property-notify-event",
      G_CALLBACK(+[](GtkWidget* w, GdkEventProperty* event, gpointer data) -> gboolean {
        if (IsAtom(event->atom, "_NET_WM_ALLOWED_ACTIONS")) {
          AdaptToManager(w, *static_cast<HintState*>(data));
        }
        return FALSE;
      }),
      state, nullptr, GConnectFlags(0));
}

namespace {

// Puts the frame's outer top-left corner at rect's and gives it rect's outer size.
void PlaceFrame(wxTopLevelWindow& frame, const wxRect& rect) {
  GtkWidget* widget = WidgetOf(frame);
  GdkWindow* window = X11WindowOf(widget);
  if (window == nullptr) {
    gtk_window_move(GTK_WINDOW(widget), rect.x, rect.y);
    return;
  }
  // With north-west gravity the manager puts its frame's outer corner there.
  const int scale = gdk_window_get_scale_factor(window);
  const DeviceSize size = ClientSizeFor(window, rect.GetSize());
  HoldToSize(window, size);
  XMoveResizeWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), rect.x * scale,
                    rect.y * scale, static_cast<unsigned>(size.width),
                    static_cast<unsigned>(size.height));
  XFlush(GDK_WINDOW_XDISPLAY(window));
}

}  // namespace

void KeepFrameSize(wxTopLevelWindow& frame, const wxSize& size) {
  GtkWidget* widget = WidgetOf(frame);
  auto* keeper = new SizeKeeper(widget, size);
  Connect(
      widget, "configure-event",
      +[](GtkWidget*, GdkEventConfigure*, gpointer data) -> gboolean {
        static_cast<SizeKeeper*>(data)->Schedule();
        return FALSE;
      },
      keeper);
  // The keeper is freed with the first closure; the others only borrow it.
  const auto schedule_on = [&](const char* signal, auto handler) {
    g_signal_connect_data(widget, signal, G_CALLBACK(handler), keeper, nullptr, GConnectFlags(0));
  };
  gtk_widget_add_events(widget, GDK_PROPERTY_CHANGE_MASK | GDK_STRUCTURE_MASK);
  schedule_on(
      "property-notify-event", +[](GtkWidget*, GdkEventProperty* event, gpointer data) -> gboolean {
        // New extents change the client size that gives the outer one, and
        // GTK may write its own size hints over the ones that hold the size.
        if (IsAtom(event->atom, "_NET_FRAME_EXTENTS") || IsAtom(event->atom, "WM_NORMAL_HINTS")) {
          static_cast<SizeKeeper*>(data)->Schedule();
        }
        return FALSE;
      });
  schedule_on(
      "window-state-event", +[](GtkWidget*, GdkEventWindowState*, gpointer data) -> gboolean {
        static_cast<SizeKeeper*>(data)->Schedule();
        return FALSE;
      });
  schedule_on(
      "map-event", +[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        static_cast<SizeKeeper*>(data)->Schedule();
        return FALSE;
      });
}

void PlaceFrameAtFirstMap(wxTopLevelWindow& frame, const wxRect& rect) {
  struct Placement {
    wxTopLevelWindow* frame;  // owns the widget the signal is connected on
    wxRect rect;
    bool done = false;
  };
  Connect(
      WidgetOf(frame), "map-event",
      +[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        auto& placement = *static_cast<Placement*>(data);
        if (!placement.done && !placement.frame->IsMaximized()) {
          PlaceFrame(*placement.frame, placement.rect);
        }
        placement.done = true;
        return FALSE;
      },
      new Placement{&frame, rect});
  // Realized now, at the size asked for: left to itself, wx realizes the frame
  // at 2 x 1 pixels and shows it once the manager has told the extents. A
  // configure notify that arrives in between makes GTK map the frame at that
  // size, unplaced, and the user sees a sliver in the screen's corner jump to
  // the window. Shown from here, the frame is realized, sized and mapped in
  // one go, at its place, and only its size is trimmed at the first map.
  GtkWidget* widget = WidgetOf(frame);
  if (!gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
}

}  // namespace vorlindy

#pragma once
// What the toolkit does not give a wx frame by itself on every platform: a key
// hook that sees every key press before the focused widget, the page
// included, the window drag, which child holds the frame's focus, and the
// frame's place, size and window-manager functions. Each platform has its own
// (ui/gtk/, ui/msw/). Places and sizes are outer ones, the frame included, in
// the toolkit's pixels.

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;
class wxWindow;

namespace vorlindy {

enum class HookKey { Tab, Enter, Other };
struct KeyStroke {
  HookKey key = HookKey::Other;
  bool shift = false;
  bool control = false;
  bool alt = false;
};
// The handler returns true to consume the key, so the focused widget never sees it.
void InstallKeyHook(wxTopLevelWindow& frame, std::function<bool(const KeyStroke&)> handler);

// Starts moving the frame as a press on its title bar would, for as long as the
// left button is held; screen_position is where the button went down.
void BeginWindowDrag(wxTopLevelWindow& frame, const wxPoint& screen_position);

// Whether the frame's focus widget is the window's own or lies inside it (as
// the page does inside the browser pane). GTK keeps a window's focus widget
// while the window is inactive, so this also answers for a frame that has
// just been deactivated, when the toolkit reports no focused window at all.
bool HoldsFrameFocus(wxTopLevelWindow& frame, wxWindow& window);

struct FrameHints {
  bool maximize = false;
  bool minimize = false;
  bool close = true;
};

// The toolkit style to create the frame with, for a frame that will be given
// hints: a caption, a system menu and the boxes hints asks for. On GTK also a
// resize border, without which GTK refuses to maximize; SetFrameHints takes
// the resizing away again. On Windows a fixed frame, no sizing border.
long FrameStyle(const FrameHints& hints);

// Whether the frame itself draws the sunken edge around its client area (a
// Windows client edge); where it does not, the client area paints one
// (ui/client_area.h).
bool FrameDrawsClientEdge();

// Offers move, close and what hints asks for, and no resizing; call before the
// frame is shown. A window manager that maximizes only what it may resize
// (openbox) is then also offered resizing, and KeepFrameSize undoes that. On
// Windows the hints become the frame's window styles and system menu, and the
// frame gets its sunken client edge.
void SetFrameHints(wxTopLevelWindow& frame, const FrameHints& hints);

// From now on, whenever the frame is neither maximized nor full-screen, brings
// its outer size back to size after anything else changed it: new frame
// extents, a resize asked by another program, a dragged border.
void KeepFrameSize(wxTopLevelWindow& frame, const wxSize& size);

// At the frame's first map, unless it is maximized by then, puts it at rect:
// the window manager may have placed the new frame elsewhere
// and framed it with extents the toolkit did not know yet. Later maps (a
// desktop switch, a task bar hiding it) leave it where the user has put it.
// Windows puts a frame where it was created: nothing to do there. Call it
// last before the frame is shown.
void PlaceFrameAtFirstMap(wxTopLevelWindow& frame, const wxRect& rect);

}  // namespace vorlindy

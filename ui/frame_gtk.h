#pragma once
// What GTK does not give a wx frame by itself: a key hook that sees every key
// press before the focused widget, the page included, the window drag, and
// which child holds the frame's focus.
// The frame's place, size and window-manager hints: frame_geometry_gtk.h.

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

}  // namespace vorlindy

#pragma once
// What GTK does not give a wx frame by itself: a key hook that sees every key
// press before the focused widget, the page included, and the window drag.
// The frame's place, size and window-manager hints: frame_geometry_gtk.h.

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;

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

}  // namespace vorlindy

#pragma once
// Which child of a top-level window holds its keyboard focus. GTK keeps a
// window's focus widget while the window is inactive, so this also answers for
// a window that has just been deactivated, when the toolkit already reports no
// focused window at all.

class wxTopLevelWindow;
class wxWindow;

namespace vorlindy {

// Whether the frame's focus widget is the window's own or lies inside it (as
// the page does inside the browser pane).
bool HoldsFrameFocus(wxTopLevelWindow& frame, wxWindow& window);

}  // namespace vorlindy

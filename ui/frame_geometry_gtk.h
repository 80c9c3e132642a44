#pragma once
// The frame's place, size and window-manager functions under X11: what GTK does
// not give a wx frame by itself. Places and sizes are outer ones, the window
// manager's frame included, in the toolkit's pixels; at a scale factor above 1
// the screen has that many device pixels for each of them.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace vorlindy {

struct FrameHints {
  bool maximize = false;
  bool minimize = false;
  bool close = true;
};

// Offers move, close and what hints asks for, and no resizing; call before the
// frame is shown. A window manager that maximizes only what it may resize
// (openbox) is then also offered resizing, and KeepFrameSize undoes that.
void SetFrameHints(wxTopLevelWindow& frame, const FrameHints& hints);

// Puts the frame's outer top-left corner at rect's and gives it rect's outer size.
void PlaceFrame(wxTopLevelWindow& frame, const wxRect& rect);

// From now on, whenever the frame is neither maximized nor full-screen, brings
// its outer size back to size after anything else changed it: new frame
// extents, a resize asked by another program, a dragged border.
void KeepFrameSize(wxTopLevelWindow& frame, const wxSize& size);

// At the frame's first map, unless it is maximized by then, puts it at rect
// with PlaceFrame: the window manager may have placed the new frame elsewhere
// and framed it with extents the toolkit did not know yet. Later maps (a
// desktop switch, a task bar hiding it) leave it where the user has put it.
void PlaceFrameAtFirstMap(wxTopLevelWindow& frame, const wxRect& rect);

}  // namespace vorlindy

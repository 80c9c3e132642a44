#pragma once
// The frame's place, size and window-manager functions under X11: what GTK does
// not give a wx frame by itself. Places and sizes are outer ones, the window
// manager's frame included, in the toolkit's pixels; at a scale factor above 1
// the screen has that many device pixels for each of them.

#include <wx/gdicmn.h>

#include <functional>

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

// Calls on_mapped each time the frame is mapped on screen.
void OnFrameMapped(wxTopLevelWindow& frame, std::function<void()> on_mapped);

}  // namespace vorlindy

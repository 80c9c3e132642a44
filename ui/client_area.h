#pragma once
// The frame's client area as the design shows it: the window's background
// colour inside a sunken 3-D edge two pixels wide. Where the frame draws that
// edge itself (a Windows client edge) the background fills the frame's client
// size. A press on the background or on the edge leaves the keyboard focus
// where it was, as a press on the title bar would, so both refuse the focus.

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxFrame;
class wxWindow;

namespace vorlindy {

struct ClientArea {
  wxWindow* edge = nullptr;    // fills the frame's client size and draws the edge, if any
  wxWindow* inside = nullptr;  // inside the edge; the parent of the controls
  int edge_width = 0;          // of the painted edge; 0 when the frame draws it
};

// Makes both as children of the frame, sized to its client size; the edge is
// painted when paint_edge says so.
ClientArea MakeClientArea(wxFrame& frame, const wxColour& background, bool paint_edge);

// Follows a new client size of the frame; the controls keep their places.
void FitClientArea(const ClientArea& area, const wxSize& client_size);

}  // namespace vorlindy

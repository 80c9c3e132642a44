#pragma once
// The frame's client area as the design shows it: the window's background
// colour inside a sunken 3-D edge two pixels wide. A press on the background
// or on the edge leaves the keyboard focus where it was, as a press on the
// title bar would, so both refuse the focus.

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxFrame;
class wxWindow;

namespace vorlindy {

struct ClientArea {
  wxWindow* edge = nullptr;    // fills the frame's client size and draws the edge
  wxWindow* inside = nullptr;  // inside the edge; the parent of the controls
};

// Makes both as children of the frame, sized to its client size.
ClientArea MakeClientArea(wxFrame& frame, const wxColour& background);

// Follows a new client size of the frame; the controls keep their places.
void FitClientArea(const ClientArea& area, const wxSize& client_size);

}  // namespace vorlindy

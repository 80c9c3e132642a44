#pragma once
// Design values as the toolkit takes them.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "ui/window_design.h"

namespace vorlindy {

inline wxColour ToWx(const Colour& c) { return wxColour(c.red, c.green, c.blue); }

// The design counts pixels of a screen at 96 dots per inch. Where the
// toolkit's pixels are the screen's own (Windows), they are scaled to the
// screen's resolution; where the toolkit scales by itself (GTK) they stay.
inline wxRect ToWx(const Rect& r) {
  return wxRect(wxWindow::FromDIP(wxPoint(r.left, r.top), nullptr),
                wxWindow::FromDIP(wxSize(r.width, r.height), nullptr));
}

}  // namespace vorlindy

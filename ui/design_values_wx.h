#pragma once
// Design values as the toolkit takes them.

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "ui/window_design.h"

namespace vorlindy {

inline wxColour ToWx(const Colour& c) { return wxColour(c.red, c.green, c.blue); }
inline wxRect ToWx(const Rect& r) { return wxRect(r.left, r.top, r.width, r.height); }

}  // namespace vorlindy

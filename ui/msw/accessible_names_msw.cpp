// On Windows a label the program draws is a window of the toolkit's own
// class, whose window text is what a screen reader reads for it: the window
// text is the label's. Which box it names is not told: the system links an
// edit box only to a label of its own static class.

#include "ui/accessible_names.h"

namespace vorlindy {

void ReportAsLabel(wxWindow& label, const wxString& text) { label.SetLabel(text); }

void LinkLabelToControl(wxWindow&, const wxString&, wxWindow&) {}

}  // namespace vorlindy

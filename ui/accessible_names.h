#pragma once
// What assistive technology (a screen reader) is told about the custom-drawn
// labels and the controls they stand beside. The toolkit reports its own
// controls; a label the program draws itself would otherwise be an unnamed
// panel, and the box beside it a nameless "text".

#include <wx/string.h>
#include <wx/window.h>

namespace vorlindy {

// Reports the window as a label whose text is the given one.
void ReportAsLabel(wxWindow& label, const wxString& text);

// Reports that the label names the control: the control takes the label's
// text as its name, and each is related to the other (labelled by / label
// for), so a screen reader says the label when the control takes the focus.
void LinkLabelToControl(wxWindow& label, const wxString& text, wxWindow& control);

}  // namespace vorlindy

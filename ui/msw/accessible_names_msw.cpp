// On Windows a label the program draws is a window of the toolkit's own
// class, whose window text is what a screen reader reads for it: the window
// text is the label's. The system links an edit box only to a label of its
// own static class, so the box beside a label of the program's gets its name
// from the program: the box answers the accessibility layer's WM_GETOBJECT
// with an object of the toolkit's that gives the label's text as the box's
// name and leaves everything else (role, value, state, focus, keys) to the
// system's own object for the box.

#include <wx/access.h>

#include "ui/accessible_names.h"

#if !wxUSE_ACCESSIBILITY
#error "the boxes' names need wxWidgets built with accessibility support (wxUSE_ACCESSIBILITY)"
#endif

namespace vorlindy {

namespace {

class NamedByLabel final : public wxAccessible {
 public:
  NamedByLabel(wxWindow& control, const wxString& name) : wxAccessible(&control), name_(name) {}

  // The box itself only: its parts, if it has any, keep the system's names.
  wxAccStatus GetName(int child_id, wxString* name) override {
    if (child_id != wxACC_SELF) return wxACC_NOT_IMPLEMENTED;
    *name = name_;
    return wxACC_OK;
  }

 private:
  const wxString name_;
};

}  // namespace

void ReportAsLabel(wxWindow& label, const wxString& text) { label.SetLabel(text); }

void LinkLabelToControl(wxWindow&, const wxString& text, wxWindow& control) {
  control.SetAccessible(new NamedByLabel(control, text));  // owned by the control
}

}  // namespace vorlindy

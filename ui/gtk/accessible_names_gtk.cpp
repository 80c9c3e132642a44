// On GTK the labels and boxes are reported through ATK, which the toolkit's
// bridge puts on the accessibility bus. A label is a plain drawing area to
// GTK (a panel to ATK): it is given the label role and its text as its name.

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "ui/accessible_names.h"

namespace vorlindy {

namespace {

AtkObject* AccessibleOf(wxWindow& window) {
  GtkWidget* const widget = window.GetHandle();
  return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

}  // namespace

void ReportAsLabel(wxWindow& label, const wxString& text) {
  AtkObject* const accessible = AccessibleOf(label);
  if (accessible == nullptr) return;
  atk_object_set_role(accessible, ATK_ROLE_LABEL);
  atk_object_set_name(accessible, text.utf8_str());
}

void LinkLabelToControl(wxWindow& label, const wxString& text, wxWindow& control) {
  AtkObject* const label_accessible = AccessibleOf(label);
  AtkObject* const control_accessible = AccessibleOf(control);
  if (label_accessible == nullptr || control_accessible == nullptr) return;
  atk_object_set_name(control_accessible, text.utf8_str());
  atk_object_add_relationship(label_accessible, ATK_RELATION_LABEL_FOR, control_accessible);
  atk_object_add_relationship(control_accessible, ATK_RELATION_LABELLED_BY, label_accessible);
}

}  // namespace vorlindy

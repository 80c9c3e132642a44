#pragma once
// Digit entry on an edit box (the rule is in ui/digit_filter.h): a typed
// character the rule refuses never reaches the box, however the platform
// hands it over (ui/gtk/, ui/msw/); text pasted or set by the program is not
// filtered.

class wxTextCtrl;

namespace vorlindy {

void MakeDigitEntry(wxTextCtrl& box);

}  // namespace vorlindy

#pragma once
// Digit entry on an edit box (the rule is in ui/digit_filter.h). GTK hands a
// typed character to the box in two ways: as a key, which the toolkit's
// character event sees, and as text committed by the input method, which
// bypasses that event (a full-width digit, a composed character). Both are
// filtered; text pasted or set by the program is not.

class wxTextCtrl;

namespace vorlindy {

void MakeDigitEntry(wxTextCtrl& box);

}  // namespace vorlindy

// Windows hands a typed character to an edit box as WM_CHAR (a character
// outside the basic plane as two, its surrogate halves), or as WM_IME_CHAR
// from an input method. Both are filtered in front of the box, before the
// toolkit sees them. The box has no input method context of its own, so an
// input method never composes text into it in the first place; what it would
// commit there (full-width digits, words) the rule refuses anyway.

// clang-format off
#include <windows.h>  // first: imm.h takes its types from it
#include <imm.h>
// clang-format on
#include <wx/textctrl.h>

#include <optional>

#include "ui/digit_entry.h"
#include "ui/digit_filter.h"
#include "ui/msw/window_subclass_msw.h"

namespace vorlindy {

namespace {

std::optional<LRESULT> FilterTyping(HWND, UINT message, WPARAM character, LPARAM) {
  if (message != WM_CHAR && message != WM_IME_CHAR) return std::nullopt;
  if (DigitEntryAccepts(static_cast<char32_t>(character))) return std::nullopt;
  return 0;  // dropped: the box never sees it
}

}  // namespace

void MakeDigitEntry(wxTextCtrl& box) {
  const auto window = static_cast<HWND>(box.GetHandle());
  ImmAssociateContextEx(window, nullptr, 0);
  FilterWindowMessages(window, &FilterTyping);
}

}  // namespace vorlindy

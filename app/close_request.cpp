#include "app/close_request.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <vector>

namespace vorlindy {

namespace {

void CloseAllWindows() {
  // Copied first: a window that closes leaves the list. A second request finds
  // nothing left to close.
  std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) window->Close(true);
  // The closed windows are deleted in the idle processing that follows.
  wxWakeUpIdle();
}

}  // namespace

void RequestWindowsClose() {
  // The close waits for an event loop: a loop that runs dispatches it in its
  // idle processing. The request is no event of the window system, so the
  // loop is woken for it.
  if (wxTheApp != nullptr) {
    wxTheApp->CallAfter(&CloseAllWindows);
    wxWakeUpIdle();
  }
}

}  // namespace vorlindy

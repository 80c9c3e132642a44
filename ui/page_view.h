#pragma once
// The page inside the browser pane: the platform's web engine, filling the
// pane and kept working whatever the page does. Each platform has its own
// (ui/gtk/, ui/msw/); this header is what the pane may rely on.
//
// The view reports its loads with the toolkit's web-view events, sent from
// Window() and passed up to its parents like any command event:
// wxEVT_WEBVIEW_NAVIGATING when a navigation starts, wxEVT_WEBVIEW_NAVIGATED
// when its page has arrived, wxEVT_WEBVIEW_LOADED when it is complete and
// wxEVT_WEBVIEW_ERROR when it failed.

#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>

namespace vorlindy {

struct PageViewSettings {
  int font_size = 2;    // 0..4: smallest, smaller, medium, larger, largest
  bool silent = false;  // page dialogs, permission and sign-in requests answered without asking
};

class PageView {
 public:
  // Makes the view as a child of pane, at its top left, showing nothing until
  // the first Load. on_engine_ended is called on the GUI thread whenever the
  // process that shows the page has ended (hung and ended, over its memory
  // bound, crashed), so the pane can load its address again. nullptr, with the
  // reason in *error, when the platform's web engine cannot be had.
  static std::unique_ptr<PageView> Create(wxWindow& pane, const PageViewSettings& settings,
                                          std::function<void()> on_engine_ended,
                                          std::string* error);

  // Ends the engine's processes of this view, a hung one included.
  virtual ~PageView() = default;

  // Starts a navigation to url, cancelling the one under way.
  virtual void Load(const wxString& url) = 0;
  // The window that shows the page, a child of the pane.
  virtual wxWindow& Window() = 0;
  // Gives the keyboard focus to the page itself.
  virtual void Focus() = 0;
  // Whether the keyboard focus is in the page, which the toolkit does not
  // always report as a focused window of its own.
  virtual bool HasFocus() const = 0;
};

}  // namespace vorlindy

#pragma once
// What the WebBrowser control's container objects (ui/msw/browser_sites_msw.h)
// ask of the window that hosts the control, while it exists.

#include <oaidl.h>
#include <windows.h>

#include <string>

namespace vorlindy {

// The loads of the page itself that the host reports with the toolkit's
// web-view events.
enum class PageEvent {
  kNavigating,  // a navigation has started
  kNavigated,   // its page has arrived
  kLoaded,      // its document is complete
  kFailed,      // it could not be loaded
};

class HostLink {
 public:
  virtual HWND Handle() const = 0;
  virtual RECT Area() const = 0;
  virtual void OnPlaceChanged(const RECT& place) = 0;
  // Whether an event's frame is the control itself (the page) rather than a
  // frame inside the page.
  virtual bool IsPage(IDispatch* frame) const = 0;
  virtual void OnPageEvent(PageEvent event, const std::wstring& url) = 0;

 protected:
  ~HostLink() = default;
};

}  // namespace vorlindy

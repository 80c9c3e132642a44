#include "ui/msw/browser_events_msw.h"

#include <exdispid.h>

#include <optional>

#include "ui/msw/event_values_msw.h"

namespace vorlindy {

namespace {

// The page's own load events: the frame comes first and the URL second in
// each (the rest differs); a frame inside the page is not reported.
std::optional<PageEvent> PageEventOf(DISPID event) {
  switch (event) {
    case DISPID_BEFORENAVIGATE2:  // frame, URL, flags, target, post data, headers, Cancel
      return PageEvent::kNavigating;
    case DISPID_NAVIGATECOMPLETE2:  // frame, URL
      return PageEvent::kNavigated;
    case DISPID_DOCUMENTCOMPLETE:  // frame, URL
      return PageEvent::kLoaded;
    case DISPID_NAVIGATEERROR:  // frame, URL, target, status code, Cancel
      return PageEvent::kFailed;
    default:
      return std::nullopt;
  }
}

UINT ArgumentCountOf(DISPID event) {
  switch (event) {
    case DISPID_BEFORENAVIGATE2:
      return 7;
    case DISPID_NAVIGATEERROR:
      return 5;
    default:
      return 2;
  }
}

}  // namespace

void DeliverBrowserEvent(DISPID event, DISPPARAMS& params, HostLink& host) {
  const EventArguments arguments(params);
  if (const std::optional<PageEvent> page_event = PageEventOf(event)) {
    if (arguments.Has(ArgumentCountOf(event)) && IsText(arguments[1]) &&
        host.IsPage(DispatchOf(arguments[0]))) {
      host.OnPageEvent(*page_event, TextOf(arguments[1]));
    }
    return;
  }
  switch (event) {
    // Pop-ups and links into new windows open nothing.
    case DISPID_NEWWINDOW2:  // new window, Cancel
      if (arguments.Has(2)) SetFlag(arguments[1], true);
      break;
    case DISPID_NEWWINDOW3:  // new window, Cancel, flags, context URL, URL
      if (arguments.Has(5)) SetFlag(arguments[1], true);
      break;
    // A page's window.close() leaves the window as it is.
    case DISPID_WINDOWCLOSING:  // is a child window, Cancel
      if (arguments.Has(2)) SetFlag(arguments[1], true);
      break;
    // A file the control would save rather than show is never fetched; a
    // document it shows goes on.
    case DISPID_FILEDOWNLOAD:  // is a document, Cancel
      if (arguments.Has(2) && !FlagOf(arguments[0])) SetFlag(arguments[1], true);
      break;
    default:
      break;
  }
}

}  // namespace vorlindy

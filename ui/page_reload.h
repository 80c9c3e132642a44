#pragma once
// When the pane may reach an address by reloading the page it shows.
//
// The engine revalidates a page's parts (its images, scripts, style sheets)
// only on a reload; an ordinary navigation takes any part its cache holds as
// fresh without asking the server. A reload, though, goes to the address the
// shown page has now: the page may have changed it (history API, fragment),
// or reached it through a redirect. So the pane first rewrites the shown
// page's address to the one it wants, with the history API, which the page
// allows only within its own origin, and then reloads.

#include <string>
#include <string_view>

namespace vorlindy {

// Whether the page shown at `shown` can take `address` as its own: both web
// (http or https) addresses of one origin, the same scheme, user information,
// host and port (a port left out is the scheme's default). Scheme and host
// compare without regard to case.
bool CanReloadAs(std::string_view shown, std::string_view address);

// A script for the shown page that gives it `address` as its own (keeping the
// page's history state) unless it has it already; it evaluates to whether the
// page now has it.
std::string AddressRewriteScript(std::string_view address);

}  // namespace vorlindy

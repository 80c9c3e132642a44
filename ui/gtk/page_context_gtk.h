#pragma once
// The web engine's context for the pane's pages, made by the program rather
// than the engine's shared default:
// - every piece of website data (cookies, local and session storage,
//   IndexedDB, Cache Storage, HSTS, the HTTP cache) lives in memory and goes
//   with the program: nothing is written to disk, and copies running side by
//   side share nothing;
// - pages are told the user's languages as valid language tags
//   (ui/page_languages.h);
// - the page processes run in the engine's sandbox, where it can start; where
//   it cannot, they run without it and the program says so once on stderr.

#include <webkit2/webkit2.h>

#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

GObjectPtr<WebKitWebContext> MakePageContext();

}  // namespace vorlindy

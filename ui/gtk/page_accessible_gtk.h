#pragma once
// What a screen reader is told of the page's own widget. WebKitGTK reports
// the view as an unnamed filler around the page's document; when the
// keyboard focus lands on the view, that is all a screen reader would say.
// Reported as the document, named by the page's title, the focus says which
// page it is, and reading from there goes on into the page's text.

#include <webkit2/webkit2.h>

namespace vorlindy {

// Gives the view's accessible object the document role and keeps its name
// the title of the page shown. A reload of the same page keeps the name (a
// screen reader would announce every change, at every tick); another page
// leaves the document unnamed until its own title is known.
void ReportPageAsDocument(WebKitWebView* view);

}  // namespace vorlindy

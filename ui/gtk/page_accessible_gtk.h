#pragma once
// What a screen reader is told of the page: the view's document
// (page_document_gtk.h), named by the page's title and carrying the page's
// text, so that the focus says which page it is and reading on from there
// reads the page.

#include <webkit2/webkit2.h>

namespace vorlindy {

// Keeps the view's document named by the title of the page shown and, while
// the view has the keyboard focus, carrying the page's text. A reload of the
// same page keeps the name (a screen reader would announce every change, at
// every tick); another page leaves the document unnamed until its own title
// is known. The text is read from the page when the view takes the focus and
// after each load while it has it: no page is asked for its text while the
// focus is elsewhere, where no reader reads on from the document.
void ReportPageAsDocument(WebKitWebView* view);

}  // namespace vorlindy

#pragma once
// The pane's web view: WebKitGTK's own, except for what it tells screen
// readers. Its accessible object is the page's document (page_document_gtk.h)
// instead of the engine's unnamed filler; the engine embeds the page's own
// objects in it just the same.

#include <webkit2/webkit2.h>

namespace vorlindy {

// A new view on context, as webkit_web_view_new_with_context makes one
// (floating, ephemeral when the context is).
WebKitWebView* NewPageWidget(WebKitWebContext* context);

// The view's document, or null when the view is not one made above.
AtkObject* PageDocumentOf(WebKitWebView* view);

}  // namespace vorlindy

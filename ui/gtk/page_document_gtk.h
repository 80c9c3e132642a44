#pragma once
// The page as a screen reader meets it when the keyboard focus is in the
// pane: a document, named by the page's title, that carries the page's text,
// with the engine's own objects of the page embedded inside it. The engine's
// own object for the view is an unnamed filler with no text of its own, and a
// reader reading on from the focused object found nothing there to read.

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <string>

namespace vorlindy {

// The document of widget, a reference for the caller. It is a socket, as the
// engine's own object is: the engine embeds its page process's objects in it.
AtkObject* NewPageDocument(GtkWidget* widget);

// Gives the document the page's text (UTF-8). Only the part that changed is
// reported, so a reader hears what a load changed, not the page again.
void SetPageDocumentText(AtkObject* document, const std::string& text);

}  // namespace vorlindy

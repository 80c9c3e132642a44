#include "ui/gtk/page_accessible_gtk.h"

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace vorlindy {

namespace {

void NameAfterTitle(WebKitWebView* view, bool keep_while_untitled) {
  AtkObject* const accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (accessible == nullptr) return;
  const char* const title = webkit_web_view_get_title(view);
  const bool untitled = title == nullptr || *title == '\0';
  if (untitled && keep_while_untitled) return;
  atk_object_set_name(accessible, untitled ? "" : title);
}

}  // namespace

void ReportPageAsDocument(WebKitWebView* view) {
  AtkObject* const accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (accessible == nullptr) return;
  atk_object_set_role(accessible, ATK_ROLE_DOCUMENT_WEB);
  NameAfterTitle(view, false);
  // A page's title goes empty when its next load starts and is set again as
  // the document is read; only a finished load tells that a page has none.
  // The handlers live as long as the view: they hold nothing of their own.
  g_signal_connect(
      view, "notify::title",
      G_CALLBACK(+[](WebKitWebView* page, GParamSpec*, gpointer) { NameAfterTitle(page, true); }),
      nullptr);
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* page, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) NameAfterTitle(page, false);
                   }),
                   nullptr);
}

}  // namespace vorlindy

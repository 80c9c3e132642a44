#include "ui/gtk/page_accessible_gtk.h"

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace vorlindy {

namespace {

// The address of the page whose title names the document, kept on the view.
constexpr const char* kTitledAddressKey = "vorlindy-titled-address";

void SetName(WebKitWebView* view, const char* name) {
  AtkObject* const accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (accessible == nullptr) return;
  // Every name set is announced as a change, and the page is loaded again at
  // every tick: an unchanged name is not set again.
  if (g_strcmp0(atk_object_get_name(accessible), name) == 0) return;
  atk_object_set_name(accessible, name);
}

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  // A page's title goes empty when its next load starts and comes back as the
  // document is read, at times only after the load has finished.
  const char* const title = webkit_web_view_get_title(view);
  if (title == nullptr || *title == '\0') return;
  g_object_set_data_full(G_OBJECT(view), kTitledAddressKey, g_strdup(webkit_web_view_get_uri(view)),
                         g_free);
  SetName(view, title);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // Another page than the titled one: unnamed until it has a title of its own.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const auto* titled =
      static_cast<const char*>(g_object_get_data(G_OBJECT(view), kTitledAddressKey));
  if (g_strcmp0(titled, webkit_web_view_get_uri(view)) != 0) SetName(view, "");
}

}  // namespace

void ReportPageAsDocument(WebKitWebView* view) {
  AtkObject* const accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (accessible == nullptr) return;
  atk_object_set_role(accessible, ATK_ROLE_DOCUMENT_WEB);
  OnTitle(view, nullptr, nullptr);
  // The handlers live as long as the view; what they keep, the view keeps.
  g_signal_connect(view, "notify::title", G_CALLBACK(&OnTitle), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(&OnLoadChanged), nullptr);
}

}  // namespace vorlindy

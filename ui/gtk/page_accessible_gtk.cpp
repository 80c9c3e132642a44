#include "ui/gtk/page_accessible_gtk.h"

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/page_document_gtk.h"
#include "ui/gtk/page_widget_gtk.h"

namespace vorlindy {

namespace {

// The address of the page whose title names the document, kept on the view.
constexpr const char* kTitledAddressKey = "vorlindy-titled-address";

// The script world of the program's own scripts: the page's scripts cannot
// replace what this one reads.
constexpr const char* kScriptWorld = "vorlindy";
// The page's text as it is rendered, one line per block, hidden parts left out.
constexpr const char* kTextScript = "document.body ? document.body.innerText : ''";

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

void OnTextRead(GObject* source, GAsyncResult* result, gpointer) {
  // The view is alive: the evaluation holds it until it has answered.
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(view, result, &error);
  if (error != nullptr) {  // a load under way replaced the page, or its process ended
    g_error_free(error);
    return;
  }
  const GObjectPtr<JSCValue> owned(value);
  AtkObject* document = PageDocumentOf(view);
  if (document == nullptr || gtk_widget_in_destruction(GTK_WIDGET(view)) ||
      !jsc_value_is_string(value)) {
    return;
  }
  const GlibText text(jsc_value_to_string(value));
  SetPageDocumentText(document, text.get());
}

void ReadText(WebKitWebView* view) {
  if (PageDocumentOf(view) == nullptr) return;
  webkit_web_view_evaluate_javascript(view, kTextScript, -1, kScriptWorld, nullptr, nullptr,
                                      &OnTextRead, nullptr);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) {
    if (gtk_widget_has_focus(GTK_WIDGET(view))) ReadText(view);
    return;
  }
  // Another page than the titled one: unnamed until it has a title of its own.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const auto* titled =
      static_cast<const char*>(g_object_get_data(G_OBJECT(view), kTitledAddressKey));
  if (g_strcmp0(titled, webkit_web_view_get_uri(view)) != 0) SetName(view, "");
}

gboolean OnFocusIn(GtkWidget* view, GdkEvent*, gpointer) {
  ReadText(WEBKIT_WEB_VIEW(view));
  return FALSE;  // the view takes the focus as ever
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
  g_signal_connect(view, "focus-in-event", G_CALLBACK(&OnFocusIn), nullptr);
}

}  // namespace vorlindy

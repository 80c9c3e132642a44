#include "ui/gtk/page_widget_gtk.h"

#include "ui/gtk/page_document_gtk.h"

extern "C" {

struct VorlindyPageWidget {
  WebKitWebView parent;
  AtkObject* document;  // made when first asked for, dropped with the widget
};

struct VorlindyPageWidgetClass {
  WebKitWebViewClass parent_class;
};

G_DEFINE_TYPE(VorlindyPageWidget, vorlindy_page_widget, WEBKIT_TYPE_WEB_VIEW)

}  // extern "C"

namespace {

VorlindyPageWidget* Widget(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, vorlindy_page_widget_get_type(), VorlindyPageWidget);
}

// The engine asks for the view's object when its page process offers the
// page's objects, and embeds them in it; so its own object is never made.
AtkObject* GetAccessible(GtkWidget* widget) {
  VorlindyPageWidget* self = Widget(widget);
  if (self->document == nullptr) self->document = vorlindy::NewPageDocument(widget);
  return self->document;
}

void Finalize(GObject* object) {
  g_clear_object(&Widget(object)->document);
  G_OBJECT_CLASS(vorlindy_page_widget_parent_class)->finalize(object);
}

}  // namespace

extern "C" {

static void vorlindy_page_widget_class_init(VorlindyPageWidgetClass* type) {
  G_OBJECT_CLASS(type)->finalize = &Finalize;
  GTK_WIDGET_CLASS(type)->get_accessible = &GetAccessible;
}

static void vorlindy_page_widget_init(VorlindyPageWidget*) {}

}  // extern "C"

namespace vorlindy {

WebKitWebView* NewPageWidget(WebKitWebContext* context) {
  return WEBKIT_WEB_VIEW(g_object_new(vorlindy_page_widget_get_type(), "is-ephemeral",
                                      webkit_web_context_is_ephemeral(context), "web-context",
                                      context, nullptr));
}

AtkObject* PageDocumentOf(WebKitWebView* view) {
  if (!G_TYPE_CHECK_INSTANCE_TYPE(view, vorlindy_page_widget_get_type())) return nullptr;
  return gtk_widget_get_accessible(GTK_WIDGET(view));
}

}  // namespace vorlindy

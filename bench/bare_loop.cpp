// The reference for what one copy of the program costs: a bare WebKitGTK
// loop with the program's protections and nothing else. One GTK window with
// one web view of the pane's size, on an ephemeral context with the sandbox
// on, loading the address given on the command line every 1000 ms.
//   bare_loop ADDRESS
// Run by bench/copies_bench.py; ends with its window or on SIGTERM.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

gboolean Reload(gpointer view) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view),
                           static_cast<const char*>(g_object_get_data(G_OBJECT(view), "address")));
  return G_SOURCE_CONTINUE;
}

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_loop ADDRESS\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  g_object_unref(data);
  webkit_web_context_set_sandbox_enabled(context, TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare loop");
  gtk_window_set_default_size(GTK_WINDOW(window), 432, 176);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_object_set_data(G_OBJECT(view), "address", argv[1]);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  g_timeout_add(1000, Reload, view);
  g_unix_signal_add(SIGTERM, Quit, nullptr);
  gtk_main();
  g_object_unref(context);
  return 0;
}

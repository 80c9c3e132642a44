// The reference for what one copy of the program costs: a bare WebKitGTK
// loop with the program's protections and nothing else. One GTK window with
// one web view of the pane's size, on an ephemeral context with the sandbox
// on, loading the address given on the command line every 1000 ms.
//   bare_loop [--reload] [--script WORLD] [--ask] [--accessible] [--settings]
//             [--languages] ADDRESS
// --reload reloads after the first load; --script runs a script in WORLD
// ("page" for the page's own) after each finished load; --ask asks the page
// process which editing commands it could run after each navigation, as the
// pane does to see that the process still answers. The last three add one
// more thing the pane does each: the view's accessible object made, the
// pane's settings (text-only zoom, no page cache), the languages given.
// Run by bench/copies_bench.py; ends with its window or on SIGTERM.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

struct Loop {
  WebKitWebView* view = nullptr;
  const char* address = nullptr;
  bool reload = false;
  const char* script_world = nullptr;
  bool ask = false;
  bool accessible = false;
  bool settings = false;
  bool languages = false;
  bool loaded_once = false;
};

void OnAnswered(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error != nullptr) g_error_free(error);
}

gboolean Reload(gpointer data) {
  auto* loop = static_cast<Loop*>(data);
  if (loop->reload && loop->loaded_once) {
    webkit_web_view_reload(loop->view);
  } else {
    webkit_web_view_load_uri(loop->view, loop->address);
    loop->loaded_once = true;
  }
  if (loop->ask) {
    webkit_web_view_can_execute_editing_command(loop->view, WEBKIT_EDITING_COMMAND_COPY, nullptr,
                                                OnAnswered, nullptr);
  }
  return G_SOURCE_CONTINUE;
}

void OnScriptAnswered(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error != nullptr) g_error_free(error);
  if (value != nullptr) g_object_unref(value);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* loop = static_cast<Loop*>(data);
  if (event != WEBKIT_LOAD_FINISHED || loop->script_world == nullptr) return;
  const bool page_world = g_strcmp0(loop->script_world, "page") == 0;
  webkit_web_view_evaluate_javascript(view, "window.frames.length > 0", -1,
                                      page_world ? nullptr : loop->script_world, nullptr, nullptr,
                                      OnScriptAnswered, nullptr);
}

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Loop loop;
  for (int i = 1; i < argc; ++i) {
    if (g_strcmp0(argv[i], "--reload") == 0) {
      loop.reload = true;
    } else if (g_strcmp0(argv[i], "--ask") == 0) {
      loop.ask = true;
    } else if (g_strcmp0(argv[i], "--accessible") == 0) {
      loop.accessible = true;
    } else if (g_strcmp0(argv[i], "--settings") == 0) {
      loop.settings = true;
    } else if (g_strcmp0(argv[i], "--languages") == 0) {
      loop.languages = true;
    } else if (g_strcmp0(argv[i], "--script") == 0 && i + 1 < argc) {
      loop.script_world = argv[++i];
    } else if (loop.address == nullptr && argv[i][0] != '-') {
      loop.address = argv[i];
    } else {
      loop.address = nullptr;
      break;
    }
  }
  if (loop.address == nullptr) {
    std::fprintf(stderr,
                 "usage: bare_loop [--reload] [--script WORLD] [--ask] [--accessible] [--settings] "
                 "[--languages] ADDRESS\n");
    return 2;
  }
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  g_object_unref(data);
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (loop.languages) {
    const char* const list[] = {"en-US", nullptr};
    webkit_web_context_set_preferred_languages(context, list);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare loop");
  gtk_window_set_default_size(GTK_WINDOW(window), 432, 176);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  loop.view = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), &loop);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (loop.accessible) gtk_widget_get_accessible(view);
  if (loop.settings) {
    WebKitSettings* engine = webkit_web_view_get_settings(loop.view);
    webkit_settings_set_zoom_text_only(engine, TRUE);
    webkit_settings_set_enable_page_cache(engine, FALSE);
    webkit_web_view_set_zoom_level(loop.view, 1.0);
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  g_timeout_add(1000, Reload, &loop);
  g_unix_signal_add(SIGTERM, Quit, nullptr);
  gtk_main();
  g_object_unref(context);
  return 0;
}

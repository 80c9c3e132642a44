// The reference for what the toolkit adds to one copy: the bare WebKitGTK
// loop (bench/bare_loop: an ephemeral, sandboxed context, one view of the
// pane's size, one navigation every 1000 ms) inside a bare wxFrame of the
// main window's outer size instead of a plain GTK window, the view placed
// as a native child, the loads driven by a wxTimer. With --controls the
// frame also holds plain toolkit controls with the main window's texts.
//   bare_wx_loop [--controls] ADDRESS
// Run by bench/copies_bench.py; ends with its window or on SIGTERM.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/frame.h>
#include <wx/nativewin.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <cstdio>
#include <string>

#include "bare_controls.h"

namespace {

gboolean Quit(gpointer) {
  if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
  return G_SOURCE_REMOVE;
}

}  // namespace

class BareLoopApp : public wxApp {
 public:
  bool OnInit() override {
    bool controls = false;
    for (int i = 1; i < argc; ++i) {
      const wxString argument = argv[i];
      if (argument == "--controls") {
        controls = true;
      } else if (address_.empty() && !argument.StartsWith("-")) {
        address_ = argument.utf8_string();
      } else {
        address_.clear();
        break;
      }
    }
    if (address_.empty()) {
      std::fprintf(stderr, "usage: bare_wx_loop [--controls] ADDRESS\n");
      return false;
    }
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    context_ = WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
    g_object_unref(data);
    webkit_web_context_set_sandbox_enabled(context_, TRUE);

    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "Bare toolkit loop", wxPoint(50, 50), wxSize(435, 291));
    if (controls) AddBareControls(frame);
    // A frame with one child makes it fill its client area; the view keeps
    // the pane's size, as it does among the controls.
    frame->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_));
    auto* pane = new wxNativeWindow(frame, wxID_ANY, GTK_WIDGET(view_));
    pane->SetSize(0, 0, 432, 176);
    frame->Show();

    timer_.Bind(wxEVT_TIMER,
                [this](wxTimerEvent&) { webkit_web_view_load_uri(view_, address_.c_str()); });
    timer_.Start(1000);
    g_unix_signal_add(SIGTERM, Quit, nullptr);
    return true;
  }

  int OnExit() override {
    timer_.Stop();
    if (context_ != nullptr) g_object_unref(context_);
    return wxApp::OnExit();
  }

 private:
  std::string address_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  wxTimer timer_;
};

wxIMPLEMENT_APP(BareLoopApp);

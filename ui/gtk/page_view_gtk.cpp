// The page on WebKitGTK: a WebKitWebView of the program's own, on a web
// context of its own (ui/gtk/page_context_gtk.h), embedded in the pane as a
// native window. The engine is kept working whatever the page does:
// - a page process that stops answering (a script that never returns) is
//   ended, and so is one whose memory passes the bound of memory_bound.h;
// - a response the engine would save to disk instead of showing is refused,
//   and a download that starts anyway is cancelled before it writes anything;
// - pop-ups open nothing; with the silent setting, page dialogs, permission,
//   sign-in, file and print requests are answered without showing anything;
// - when the page process has ended, for whatever reason, the pane is told,
//   so it can navigate again in a fresh one;
// - when the view goes, it ends its page processes, a hung one included.
// Every navigation shows the page as the server has it now, document and
// parts (ui/gtk/page_navigator_gtk.h).

#include <libsoup/soup.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>
#include <wx/nativewin.h>
#include <wx/webview.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "ui/gtk/glib_ptr.h"
#include "ui/gtk/memory_bound.h"
#include "ui/gtk/page_accessible_gtk.h"
#include "ui/gtk/page_answer_watch.h"
#include "ui/gtk/page_context_gtk.h"
#include "ui/gtk/page_memory_watchdog.h"
#include "ui/gtk/page_navigator_gtk.h"
#include "ui/gtk/page_widget_gtk.h"
#include "ui/gtk/process_tree.h"
#include "ui/page_view.h"

namespace vorlindy {

namespace {

// The kernel's short name of WebKit's page process ("WebKitWebProcess", cut
// to 15 characters).
constexpr const char* kPageProcessName = "WebKitWebProces";

// How long the page process may leave a question unanswered before it counts
// as hung: as long as the engine's own watch allows.
constexpr std::chrono::milliseconds kAnswerLimit{3000};

// Time enough for a page process to have finished its start-up handshake
// with the engine.
constexpr double kLaunchSeconds = 1.0;

// The engine's text zoom for each font size of the pane, smallest to largest.
constexpr std::array<double, 5> kTextZoom = {0.6, 0.8, 1.0, 1.2, 1.4};

bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return false;
  char* disposition = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const GlibText owned(disposition);
  return g_ascii_strcasecmp(disposition, "inline") != 0;
}

// A reload is never held up by the page it replaces: leaving is allowed;
// confirm and prompt count as cancelled.
gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
  webkit_authentication_request_cancel(request);
  return TRUE;
}

gboolean OnFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
  webkit_file_chooser_request_cancel(request);
  return TRUE;
}

gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

// Downloads a page starts itself (a link with the download attribute) never
// reach the response decision; they are cancelled before a destination is
// chosen, so nothing is written.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

class GtkPageView final : public PageView {
 public:
  GtkPageView(GObjectPtr<WebKitWebContext> context, std::function<void()> on_engine_ended)
      : context_(std::move(context)),
        view_(WEBKIT_WEB_VIEW(g_object_ref_sink(NewPageWidget(context_.get())))),
        navigator_(view_.get(), webkit_web_context_get_website_data_manager(context_.get())),
        answer_watch_(view_.get(), kAnswerLimit),
        on_engine_ended_(std::move(on_engine_ended)),
        memory_watchdog_(PageMemoryWatchdog::Options{::getpid(), kPageProcessName,
                                                     WebProcessMemoryLimit(PhysicalMemoryBytes()),
                                                     SampleSpacing{}}) {}

  bool Embed(wxWindow& pane, const PageViewSettings& settings) {
    window_ = new wxNativeWindow(&pane, wxID_ANY, GTK_WIDGET(view_.get()));  // owned by the pane
    if (window_->GetHandle() == nullptr) return false;
    window_->SetSize(pane.GetClientSize());
    ApplySettings(settings);
    Connect(settings.silent);
    if (gtk_widget_get_realized(GTK_WIDGET(view_.get()))) OnRealized(GTK_WIDGET(view_.get()), this);
    ReportPageAsDocument(view_.get());
    return true;
  }

  ~GtkPageView() override {
    if (warm_up_ != 0) g_source_remove(warm_up_);
    for (const auto& [object, handler] : handlers_) g_signal_handler_disconnect(object, handler);
    answer_watch_.OnPageProcessEnded();
    // The view goes: its page processes go with it, a busy one included, which
    // would not notice on its own that nobody is left to talk to. The engine
    // ends the one the view uses; any other left behind (a hung page the view
    // has navigated away from) is killed here. One that started moments ago
    // is left to the engine: killed before it has told the engine who it is,
    // it would take the program down with it.
    memory_watchdog_.reset();
    webkit_web_view_terminate_web_process(view_.get());
    for (pid_t pid : DescendantProcessesNamed(::getpid(), kPageProcessName)) {
      if (ProcessAgeSeconds(pid).value_or(0.0) >= kLaunchSeconds) ::kill(pid, SIGKILL);
    }
    // The native window, a child of the pane, goes with the pane and drops the
    // widget then; view_ drops only this object's reference.
  }

  void Load(const wxString& url) override {
    navigator_.Navigate(url.utf8_string());
    answer_watch_.OnNavigationAsked();
  }

  wxWindow& Window() override { return *window_; }

  void Focus() override { gtk_widget_grab_focus(GTK_WIDGET(view_.get())); }

  bool HasFocus() const override { return gtk_widget_is_focus(GTK_WIDGET(view_.get())) != FALSE; }

 private:
  void ApplySettings(const PageViewSettings& settings) {
    WebKitSettings* engine = webkit_web_view_get_settings(view_.get());
    webkit_settings_set_zoom_text_only(engine, TRUE);
    // The pane never goes back or forward; no earlier page is kept to show.
    webkit_settings_set_enable_page_cache(engine, FALSE);
    const auto level = static_cast<std::size_t>(std::clamp(settings.font_size, 0, 4));
    webkit_web_view_set_zoom_level(view_.get(), kTextZoom[level]);
  }

  // Every native signal the view listens to, connected in one place and
  // disconnected in the destructor.
  void Connect(bool silent) {
    gpointer view = view_.get();
    Add(view, "decide-policy", G_CALLBACK(&GtkPageView::OnDecidePolicy));
    Add(view, "load-changed", G_CALLBACK(&GtkPageView::OnLoadChanged));
    Add(view, "load-failed", G_CALLBACK(&GtkPageView::OnLoadFailed));
    Add(view, "notify::is-web-process-responsive",
        G_CALLBACK(&GtkPageView::OnResponsivenessChanged));
    Add(view, "web-process-terminated", G_CALLBACK(&GtkPageView::OnTerminated));
    Add(context_.get(), "download-started", G_CALLBACK(&OnDownloadStarted));
    Add(context_.get(), "initialize-web-extensions", G_CALLBACK(&GtkPageView::OnProcessStarting));
    Add(view, "map", G_CALLBACK(&GtkPageView::OnMapped));
    Add(view, "realize", G_CALLBACK(&GtkPageView::OnRealized));
    if (silent) {
      Add(view, "script-dialog", G_CALLBACK(&OnScriptDialog));
      Add(view, "permission-request", G_CALLBACK(&OnPermissionRequest));
      Add(view, "authenticate", G_CALLBACK(&OnAuthenticate));
      Add(view, "run-file-chooser", G_CALLBACK(&OnFileChooser));
      Add(view, "print", G_CALLBACK(&OnPrint));
    }
  }

  void Add(gpointer object, const char* signal, GCallback callback) {
    handlers_.emplace_back(object, g_signal_connect(object, signal, callback, this));
  }

  void Send(wxEventType type, const wxString& url) {
    wxWebViewEvent event(type, window_->GetId(), url, wxString());
    event.SetEventObject(window_);
    window_->HandleWindowEvent(event);
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
    static_cast<GtkPageView*>(self)->answer_watch_.OnPageProcessAnswered();
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        auto* page = static_cast<GtkPageView*>(self);
        if (page->navigator_.OnNavigationDecision(decision, action)) return TRUE;
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        page->Send(wxEVT_WEBVIEW_NAVIGATING,
                   wxString::FromUTF8(webkit_uri_request_get_uri(request)));
        return FALSE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        // Pop-ups and links into new windows open nothing.
        webkit_policy_decision_ignore(decision);
        return TRUE;
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        static_cast<GtkPageView*>(self)->navigator_.OnResponseDecision(response_decision);
        WebKitURIResponse* response =
            webkit_response_policy_decision_get_response(response_decision);
        // What the engine cannot show, or is told to save, it would download.
        if (!webkit_response_policy_decision_is_mime_type_supported(response_decision) ||
            IsAttachment(response)) {
          webkit_policy_decision_ignore(decision);
          return TRUE;
        }
        return FALSE;
      }
    }
    return FALSE;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load_event, gpointer self) {
    static_cast<GtkPageView*>(self)->answer_watch_.OnPageProcessAnswered();
    static_cast<GtkPageView*>(self)->navigator_.OnLoadChanged(load_event);
    const wxString url = wxString::FromUTF8(webkit_web_view_get_uri(view));
    if (load_event == WEBKIT_LOAD_COMMITTED) {
      static_cast<GtkPageView*>(self)->Send(wxEVT_WEBVIEW_NAVIGATED, url);
    } else if (load_event == WEBKIT_LOAD_FINISHED) {
      static_cast<GtkPageView*>(self)->Send(wxEVT_WEBVIEW_LOADED, url);
    }
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                               gpointer self) {
    static_cast<GtkPageView*>(self)->answer_watch_.OnPageProcessAnswered();
    static_cast<GtkPageView*>(self)->navigator_.OnLoadFailed(error);
    static_cast<GtkPageView*>(self)->Send(wxEVT_WEBVIEW_ERROR, wxString::FromUTF8(uri));
    return FALSE;
  }

  static void OnResponsivenessChanged(WebKitWebView* view, GParamSpec*, gpointer) {
    // WebKit reports a page process as unresponsive when a message to it has
    // gone unanswered for about three seconds; it would never answer again.
    if (!webkit_web_view_get_is_web_process_responsive(view)) {
      webkit_web_view_terminate_web_process(view);
    }
  }

  // The view draws into an X window of its own. Each load repaints the page;
  // in a window shared with its ancestors, GTK would draw that repaint from
  // the frame down, through the edge, the background and the pane, each a
  // toolkit window that makes paint and erase events and a paint context of
  // its own: a tenth of the program's instructions per load. The X window is
  // still clipped to the pane's ancestors.
  static void OnRealized(GtkWidget* view, gpointer) {
    gdk_window_ensure_native(gtk_widget_get_window(view));
  }

  // Once the window is on the screen, the engine's processes are started on
  // the blank page, which reads nothing, rather than at the first address:
  // that navigation then starts at once. Not sooner: starting them costs the
  // window its first appearance.
  static void OnMapped(GtkWidget*, gpointer self) {
    auto* page = static_cast<GtkPageView*>(self);
    if (page->warm_up_ != 0 || page->warmed_up_) return;
    page->warm_up_ = g_idle_add_full(G_PRIORITY_LOW, &GtkPageView::WarmUp, page, nullptr);
  }

  static gboolean WarmUp(gpointer self) {
    auto* page = static_cast<GtkPageView*>(self);
    page->warm_up_ = 0;
    page->warmed_up_ = true;
    // A navigation asked for already has started them.
    if (webkit_web_view_get_uri(page->view_.get()) == nullptr) {
      webkit_web_view_load_uri(page->view_.get(), "about:blank");
    }
    // The network process starts with the first use of the website data.
    WebKitWebsiteDataManager* data =
        webkit_web_context_get_website_data_manager(page->context_.get());
    webkit_website_data_manager_fetch(data, WEBKIT_WEBSITE_DATA_COOKIES, nullptr, nullptr, nullptr);
    // The system's proxy settings, which are used anyway, given again: the
    // network process then sets up its HTTP session now (the proxy lookup,
    // the TLS library and the system's certificates), not at the first
    // request, which came some 25 ms later for it.
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                           nullptr);
    return G_SOURCE_REMOVE;
  }

  // Emitted as the engine is about to start a page process: the memory
  // watchdog looks for it until it has found it.
  static void OnProcessStarting(WebKitWebContext*, gpointer self) {
    auto* page = static_cast<GtkPageView*>(self);
    if (page->memory_watchdog_) page->memory_watchdog_->ExpectNewProcess();
  }

  static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<GtkPageView*>(self)->answer_watch_.OnPageProcessEnded();
    static_cast<GtkPageView*>(self)->navigator_.OnPageProcessEnded();
    static_cast<GtkPageView*>(self)->on_engine_ended_();
  }

  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitWebView> view_;
  PageNavigator navigator_;
  PageAnswerWatch answer_watch_;
  std::function<void()> on_engine_ended_;
  wxNativeWindow* window_ = nullptr;  // a child of the pane, owned by it
  std::vector<std::pair<gpointer, gulong>> handlers_;
  std::optional<PageMemoryWatchdog> memory_watchdog_;
  guint warm_up_ = 0;  // the idle source that starts the engine, while pending
  bool warmed_up_ = false;
};

}  // namespace

std::unique_ptr<PageView> PageView::Create(wxWindow& pane, const PageViewSettings& settings,
                                           std::function<void()> on_engine_ended,
                                           std::string* error) {
  auto view = std::make_unique<GtkPageView>(MakePageContext(), std::move(on_engine_ended));
  if (!view->Embed(pane, settings)) {
    *error = "the browser pane's web view cannot be embedded";
    return nullptr;
  }
  return view;
}

}  // namespace vorlindy

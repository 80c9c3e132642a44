#include "ui/webkit_view.h"

#include <libsoup/soup.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include <vector>

#include "ui/page_memory_watchdog.h"
#include "ui/process_tree.h"

namespace vorlindy {

namespace {

WebKitWebView* NativeOf(wxWebView& web_view) {
  return WEBKIT_WEB_VIEW(web_view.GetNativeBackend());
}

// The kernel's short name of WebKit's page process ("WebKitWebProcess", cut
// to 15 characters).
constexpr const char* kPageProcessName = "WebKitWebProces";

// Time enough for a page process to have finished its start-up handshake
// with the engine.
constexpr double kLaunchSeconds = 1.0;

std::vector<pid_t> PageProcesses() {
  return DescendantProcessesNamed(::getpid(), kPageProcessName);
}

bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return false;
  char* disposition = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const bool attachment = g_ascii_strcasecmp(disposition, "inline") != 0;
  g_free(disposition);
  return attachment;
}

}  // namespace

class WebEngineGuard::Native {
 public:
  Native(WebKitWebView* view, std::uint64_t memory_limit, std::function<void()> on_engine_ended)
      : view_(view),
        context_(webkit_web_view_get_context(view)),
        on_engine_ended_(std::move(on_engine_ended)),
        memory_watchdog_({::getpid(), kPageProcessName, memory_limit}) {
    view_handlers_ = {
        g_signal_connect(view_, "notify::is-web-process-responsive",
                         G_CALLBACK(&Native::OnResponsivenessChanged), this),
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&Native::OnTerminated), this),
        g_signal_connect(view_, "decide-policy", G_CALLBACK(&Native::OnDecidePolicy), this),
    };
    download_handler_ = g_signal_connect(context_, "download-started",
                                         G_CALLBACK(&Native::OnDownloadStarted), this);
  }

  ~Native() {
    g_signal_handler_disconnect(context_, download_handler_);
    for (gulong handler : view_handlers_) g_signal_handler_disconnect(view_, handler);
    // The pane goes: its page processes go with it, a busy one included, which
    // would not notice on its own that nobody is left to talk to. The engine
    // ends the one the view uses; any other left behind (a hung page the view
    // has navigated away from) is killed here. One that started moments ago
    // is left to the engine: killed before it has told the engine who it is,
    // it would take the program down with it.
    webkit_web_view_terminate_web_process(view_);
    for (pid_t pid : PageProcesses()) {
      if (ProcessAgeSeconds(pid).value_or(0.0) >= kLaunchSeconds) ::kill(pid, SIGKILL);
    }
  }

 private:
  static void OnResponsivenessChanged(WebKitWebView* view, GParamSpec*, gpointer) {
    // WebKit reports a page process as unresponsive when a message to it has
    // gone unanswered for about three seconds; it would never answer again.
    if (!webkit_web_view_get_is_web_process_responsive(view)) {
      webkit_web_view_terminate_web_process(view);
    }
  }

  static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<Native*>(self)->on_engine_ended_();
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    // What the engine cannot show, or is told to save, it would download.
    if (!webkit_response_policy_decision_is_mime_type_supported(response_decision) ||
        IsAttachment(response)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    // Downloads a page starts itself (a link with the download attribute)
    // never reach the response decision; they are cancelled before a
    // destination is chosen, so nothing is written.
    webkit_download_cancel(download);
  }

  WebKitWebView* view_;
  WebKitWebContext* context_;
  std::function<void()> on_engine_ended_;
  std::vector<gulong> view_handlers_;
  gulong download_handler_ = 0;
  PageMemoryWatchdog memory_watchdog_;
};

WebEngineGuard::WebEngineGuard(wxWebView& web_view, std::uint64_t memory_limit_bytes,
                               std::function<void()> on_engine_ended)
    : native_(std::make_unique<Native>(NativeOf(web_view), memory_limit_bytes,
                                       std::move(on_engine_ended))) {}

WebEngineGuard::~WebEngineGuard() = default;

namespace {

// A reload is never held up by the page it replaces: leaving is allowed.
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

}  // namespace

void AnswerPageDialogs(wxWebView& web_view) {
  WebKitWebView* native = NativeOf(web_view);
  g_signal_connect(native, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
  g_signal_connect(native, "permission-request", G_CALLBACK(OnPermissionRequest), nullptr);
  g_signal_connect(native, "authenticate", G_CALLBACK(OnAuthenticate), nullptr);
  g_signal_connect(native, "run-file-chooser", G_CALLBACK(OnFileChooser), nullptr);
  g_signal_connect(native, "print", G_CALLBACK(OnPrint), nullptr);
}

void FocusPage(wxWebView& web_view) { gtk_widget_grab_focus(GTK_WIDGET(NativeOf(web_view))); }

bool PageHasFocus(wxWebView& web_view) {
  return gtk_widget_is_focus(GTK_WIDGET(NativeOf(web_view))) != FALSE;
}

}  // namespace vorlindy

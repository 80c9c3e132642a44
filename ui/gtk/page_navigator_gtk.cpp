#include "ui/gtk/page_navigator_gtk.h"

#include <string_view>

#include "ui/page_reload.h"

namespace vorlindy {

namespace {

// The script world of the program's own scripts: the page's scripts cannot
// see or replace what they use (history, location, URL).
constexpr const char* kScriptWorld = "vorlindy";

// Whether loading address reads anything (the network, a file) that the
// memory cache could stand in for; the blank page reads nothing.
bool ReadsResources(const std::string& address) {
  return !address.empty() && address.rfind("about:", 0) != 0;
}

// The answer of a script, or nothing when the navigator has gone.
struct ScriptAnswer {
  bool navigator_gone = false;
  bool value = false;
};

ScriptAnswer ReadAnswer(GObject* view, GAsyncResult* result) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error != nullptr) {
    const bool gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    return {gone, false};
  }
  const GObjectPtr<JSCValue> owned(value);
  return {false, jsc_value_is_boolean(value) && jsc_value_to_boolean(value)};
}

}  // namespace

PageNavigator::PageNavigator(WebKitWebView* view, WebKitWebsiteDataManager* data)
    : view_(view), data_(data), pending_answers_(g_cancellable_new()) {}

PageNavigator::~PageNavigator() { g_cancellable_cancel(pending_answers_.get()); }

void PageNavigator::Navigate(const std::string& address) {
  address_ = address;
  if (!reloadable_ || !CanReloadAs(shown_, address)) {
    Load(address);
    return;
  }
  // The page takes the address before the reload, unless it has it already
  // (with no load under way, the view's address is the shown page's). Both
  // requests go to the page's process in this order, and the script has run
  // when the reload starts. A page process that has stopped answering runs
  // neither; the view ends it then, and the pane loads the address afresh.
  const char* shown_now = webkit_web_view_get_uri(view_);
  if (webkit_web_view_is_loading(view_) || shown_now == nullptr || address != shown_now) {
    const std::string script = AddressRewriteScript(address);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        kScriptWorld, nullptr, pending_answers_.get(),
                                        &PageNavigator::OnRewriteAnswered, this);
  }
  if (has_frames_) EmptyMemoryCache();
  reload_asked_ = true;
  webkit_web_view_reload(view_);
}

void PageNavigator::Load(const std::string& address) {
  reload_asked_ = false;
  if (ReadsResources(address)) EmptyMemoryCache();
  webkit_web_view_load_uri(view_, address.c_str());
}

void PageNavigator::EmptyMemoryCache() {
  // The request reaches the page's process before the navigation that follows.
  webkit_website_data_manager_clear(data_, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr,
                                    nullptr);
}

void PageNavigator::OnLoadChanged(WebKitLoadEvent load_event) {
  if (load_event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view_);
    shown_ = uri == nullptr ? std::string() : std::string(uri);
    reloadable_ = !error_page_comes_ && !rewrite_refused_;
    error_page_comes_ = false;
    rewrite_refused_ = false;
    has_frames_ = false;
  }
}

void PageNavigator::OnResponseDecision(WebKitResponsePolicyDecision* decision) {
  // Every frame's document passes here, from the network, a data: address or
  // the memory cache alike; the main frame's before the page commits.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) has_frames_ = true;
}

void PageNavigator::OnLoadFailed(const GError* error) {
  // The engine shows its error page for every failure but these; reloading
  // that page would reload the failed address, whatever the pane asks for.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
    return;
  }
  error_page_comes_ = true;
}

void PageNavigator::OnPageProcessEnded() {
  reloadable_ = false;
  reload_asked_ = false;
}

bool PageNavigator::OnNavigationDecision(WebKitPolicyDecision* decision,
                                         WebKitNavigationAction* action) {
  const bool ours = reload_asked_;
  reload_asked_ = false;
  // A frame of the shown page with no document of its own to ask for (an
  // empty or srcdoc frame) still shows parts. The main frame's navigations
  // to such addresses commit a new page, which starts counting afresh.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!ours && uri != nullptr && std::string_view(uri).starts_with("about:")) has_frames_ = true;
  if (!ours || webkit_navigation_action_get_navigation_type(action) !=
                   WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED) {
    return false;
  }
  // The shown page is the answer to a form the page posted: a reload would
  // post it again. The pane asks for its address instead.
  webkit_policy_decision_ignore(decision);
  Load(address_);
  return true;
}

void PageNavigator::OnRewriteAnswered(GObject* view, GAsyncResult* result, gpointer self) {
  const ScriptAnswer answer = ReadAnswer(view, result);
  if (answer.navigator_gone) return;
  // A page that refuses the address (a sandboxed one may) is reloaded at its
  // own; the next navigation is an ordinary load.
  if (!answer.value) {
    auto* navigator = static_cast<PageNavigator*>(self);
    navigator->rewrite_refused_ = true;
    navigator->reloadable_ = false;
  }
}

}  // namespace vorlindy

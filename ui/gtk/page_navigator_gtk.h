#pragma once
// How the pane's page view navigates, so that every navigation the pane asks
// for shows the page as the server has it now: the document asked again, and
// each of its parts asked again or revalidated (a part the server answers
// with 304 is not downloaded again).
//
// - When the shown page is of the address's origin, the navigation is a
//   reload: the engine then revalidates every part it holds. The shown page is
//   first given the address as its own (ui/page_reload.h), so the reload asks
//   for the address even when the page has changed its own (history API,
//   fragment), was reached through a redirect or navigated elsewhere itself.
// - Otherwise (the first load of an address, an address of another origin, a
//   page that a redirect took to another origin, a local file, an error page,
//   an ended page process) it is an ordinary load, and the engine's memory
//   cache is emptied first, so no part of an earlier page (or an earlier
//   state of a file) is shown unasked.
// - The engine takes a frame's own document from its memory cache even on a
//   reload; on a page with frames the memory cache is emptied before the
//   reload too, and every part is then asked in full. The frames are seen
//   through the engine's policy decisions for their documents, which the page
//   cannot hide and which cost the page's process nothing.
// - A reload that would post a form again becomes an ordinary load.
//
// The view forwards the engine's signals to the On... functions; the
// navigator connects nothing itself.

#include <webkit2/webkit2.h>

#include <string>

#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

class PageNavigator {
 public:
  // view and data must outlive the navigator.
  PageNavigator(WebKitWebView* view, WebKitWebsiteDataManager* data);
  // Answers of the page that arrive later are dropped.
  ~PageNavigator();
  PageNavigator(const PageNavigator&) = delete;
  PageNavigator& operator=(const PageNavigator&) = delete;

  // Starts a navigation to address (UTF-8), cancelling the one under way.
  void Navigate(const std::string& address);

  void OnLoadChanged(WebKitLoadEvent load_event);
  void OnLoadFailed(const GError* error);
  void OnPageProcessEnded();
  // A navigation decision for the main frame or a frame: true when the
  // navigator has decided it.
  bool OnNavigationDecision(WebKitPolicyDecision* decision, WebKitNavigationAction* action);
  // A response decision for the main frame's document or a frame's.
  void OnResponseDecision(WebKitResponsePolicyDecision* decision);

 private:
  void Load(const std::string& address);
  void EmptyMemoryCache();
  static void OnRewriteAnswered(GObject* view, GAsyncResult* result, gpointer self);

  WebKitWebView* view_;
  WebKitWebsiteDataManager* data_;
  // Cancelled when the navigator goes, so no late answer reaches it.
  GObjectPtr<GCancellable> pending_answers_;

  std::string address_;            // of the last navigation asked for
  std::string shown_;              // where the shown page came from (its origin counts)
  bool reloadable_ = false;        // the shown page is one the engine can reload
  bool has_frames_ = false;        // the shown page has loaded a frame since it committed
  bool error_page_comes_ = false;  // the engine shows its error page next
  bool rewrite_refused_ = false;   // the page being reloaded kept its own address
  bool reload_asked_ = false;      // a reload is waiting for its decision
};

}  // namespace vorlindy

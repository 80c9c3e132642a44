#pragma once
// Whether the page's process still answers. Each navigation the pane asks for
// must be taken up by the page process's main thread, the one a script that
// never returns holds: the engine then reports it (a policy decision, a load
// event), which is the answer. A navigation not taken up within a third of
// the limit is followed by a question that costs the page process nothing
// (which editing commands it could run), for what runs without a navigation
// (a javascript: address runs in the shown page); a process that has answered
// neither by the limit is ended. A script that never returns thus holds the
// pane up for at most one period and the limit, and a page process that
// answers costs no more than its navigations. The engine has a watch of its
// own, which reports a page process that stops answering its messages; when
// it reports depends on which of them it sends and when, and a hung page has
// been seen to hold the pane for over six seconds.

#include <webkit2/webkit2.h>

#include <chrono>

#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

class PageAnswerWatch {
 public:
  // view must outlive the watch.
  PageAnswerWatch(WebKitWebView* view, std::chrono::milliseconds limit);
  // An answer that arrives later is dropped.
  ~PageAnswerWatch();
  PageAnswerWatch(const PageAnswerWatch&) = delete;
  PageAnswerWatch& operator=(const PageAnswerWatch&) = delete;

  // A navigation has been asked for: the page process has the limit to take
  // it up, unless it is being watched already.
  void OnNavigationAsked();
  // The engine reports something only the page process can have told it: a
  // policy decision or a load event.
  void OnPageProcessAnswered();
  // The page process has ended: its open question is dropped, and the next
  // one goes to the process that takes its place.
  void OnPageProcessEnded();

 private:
  void Forget();
  void Ask();
  static gboolean OnQuietTooLong(gpointer self);
  static void OnAnswered(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean OnLimitReached(gpointer self);

  WebKitWebView* view_;
  std::chrono::milliseconds limit_;
  guint quiet_ = 0;                    // the timeout source that asks, while only waiting
  GObjectPtr<GCancellable> question_;  // the open question, cancelled when dropped
  guint deadline_ = 0;                 // the timeout source of the open question
};

}  // namespace vorlindy

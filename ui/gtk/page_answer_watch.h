#pragma once
// Whether the page's process still answers. After each navigation the pane
// asks for, the page process's main thread is asked a question that costs it
// nothing (which editing commands it could run); a process that leaves the
// question unanswered for the limit is ended. A script that never returns
// thus holds the pane up for at most one period and the limit. The engine
// has a watch of its own, which reports a page process that stops answering
// its messages; when it reports depends on which of them it sends and when,
// and a hung page has been seen to hold the pane for over six seconds.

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

  // Asks the page process, unless a question is open already.
  void Ask();
  // The page process has ended: its open question is dropped, and the next
  // one goes to the process that takes its place.
  void OnPageProcessEnded();

 private:
  void Forget();
  static void OnAnswered(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean OnLimitReached(gpointer self);

  WebKitWebView* view_;
  std::chrono::milliseconds limit_;
  GObjectPtr<GCancellable> question_;  // the open question, cancelled when dropped
  guint deadline_ = 0;                 // the timeout source of the open question
};

}  // namespace vorlindy

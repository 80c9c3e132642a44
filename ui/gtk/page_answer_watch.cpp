#include "ui/gtk/page_answer_watch.h"

namespace vorlindy {

PageAnswerWatch::PageAnswerWatch(WebKitWebView* view, std::chrono::milliseconds limit)
    : view_(view), limit_(limit) {}

PageAnswerWatch::~PageAnswerWatch() { Forget(); }

void PageAnswerWatch::OnNavigationAsked() {
  if (quiet_ != 0 || question_) return;
  quiet_ =
      g_timeout_add(static_cast<guint>(limit_.count() / 3), &PageAnswerWatch::OnQuietTooLong, this);
}

void PageAnswerWatch::OnPageProcessAnswered() { Forget(); }

void PageAnswerWatch::OnPageProcessEnded() { Forget(); }

void PageAnswerWatch::Forget() {
  if (quiet_ != 0) g_source_remove(quiet_);
  quiet_ = 0;
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = 0;
  // The engine still calls back for a dropped question, then with the
  // cancellation, and the callback leaves the watch alone.
  if (question_) g_cancellable_cancel(question_.get());
  question_.reset();
}

gboolean PageAnswerWatch::OnQuietTooLong(gpointer self) {
  auto* watch = static_cast<PageAnswerWatch*>(self);
  watch->quiet_ = 0;  // the source ends with this call
  watch->Ask();
  return G_SOURCE_REMOVE;
}

void PageAnswerWatch::Ask() {
  question_.reset(g_cancellable_new());
  // The answer comes from the page process's main thread; a view with no page
  // process answers at once.
  webkit_web_view_can_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY, question_.get(),
                                              &PageAnswerWatch::OnAnswered, this);
  const auto left = limit_ - limit_ / 3;
  deadline_ =
      g_timeout_add(static_cast<guint>(left.count()), &PageAnswerWatch::OnLimitReached, this);
}

void PageAnswerWatch::OnAnswered(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, &error);
  const bool dropped = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error != nullptr) g_error_free(error);
  // A dropped question's watch may be gone, or be waiting on a newer one.
  if (dropped) return;
  static_cast<PageAnswerWatch*>(self)->Forget();
}

gboolean PageAnswerWatch::OnLimitReached(gpointer self) {
  auto* watch = static_cast<PageAnswerWatch*>(self);
  watch->deadline_ = 0;  // the source ends with this call
  watch->Forget();
  // The engine reports the end ("web-process-terminated"), and the pane loads
  // its address again in a fresh process.
  webkit_web_view_terminate_web_process(watch->view_);
  return G_SOURCE_REMOVE;
}

}  // namespace vorlindy

#pragma once
// The native WebKitGTK work behind the browser pane: every call into WebKit
// that the toolkit's web-view does not make for us.
//
// WebEngineGuard keeps the web engine behind the browser pane working for as long as the
// pane exists, whatever the page does:
// - a page process that stops answering (a script that never returns) is
//   ended, and so is one whose memory passes the bound of memory_bound.h;
// - a response the engine would save to disk instead of showing is refused,
//   and a download that starts anyway is cancelled before it writes anything;
// - when the page process has ended, for whatever reason, on_engine_ended is
//   called, so the pane can navigate again in a fresh one;
// - when the guard goes, it ends the page processes, a hung one included, so
//   none outlives the pane.

#include <cstdint>
#include <functional>
#include <memory>

class wxWebView;

namespace vorlindy {

class WebEngineGuard {
 public:
  WebEngineGuard(wxWebView& web_view, std::uint64_t memory_limit_bytes,
                 std::function<void()> on_engine_ended);
  ~WebEngineGuard();
  WebEngineGuard(const WebEngineGuard&) = delete;
  WebEngineGuard& operator=(const WebEngineGuard&) = delete;

 private:
  class Native;
  std::unique_ptr<Native> native_;
};

// Answers every page dialog, permission or sign-in request itself, so
// nothing a page does can block the reloading: alert, confirm, prompt and
// "leave this page?" without a dialog (confirm and prompt as cancelled,
// leaving as allowed), permissions denied, sign-in, file choosers and
// printing cancelled.
void AnswerPageDialogs(wxWebView& web_view);

// Gives the keyboard focus to the page itself, not to the widget around it.
void FocusPage(wxWebView& web_view);

// Whether the page itself is the focus widget of its window.
bool PageHasFocus(wxWebView& web_view);

}  // namespace vorlindy

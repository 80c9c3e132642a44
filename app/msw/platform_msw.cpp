// The platform under the toolkit on Windows: COM, apartment-threaded, on the
// GUI thread, and the console's requests to end the program.
//
// COM is started before the toolkit, which starts OLE itself (OleInitialize)
// and only counts up then, and is ended after the toolkit has shut down and
// let go of the WebBrowser control: the last OleUninitialize is the
// program's. A console the program may have been started from sends Ctrl+C,
// Ctrl+Break, its own close, a logoff and a shutdown to a handler thread;
// each closes the window as its close box does. The session's end reaches a
// program without a console as window messages, which the toolkit handles.

#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <optional>
#include <utility>

#include "app/close_request.h"
#include "app/msw/gui_thread_window_msw.h"
#include "app/platform.h"

namespace vorlindy {

namespace {

bool ole_started = false;
// The GUI thread's window that takes the console's requests, from preparation
// until release.
std::optional<GuiThreadWindow> close_requests;
std::atomic<HWND> close_target{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // Without the window (before preparation, after release) the system's own
  // handling ends the process.
  if (!PostToGuiThread(close_target.load())) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // Close, logoff and shutdown end the process as soon as this returns: it
  // waits for the program to end on its own, which ends this thread too, or
  // for the system's time limit.
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void PreparePlatform() {
  ole_started = SUCCEEDED(OleInitialize(nullptr));
  close_requests.emplace(L"VorlindyCloseRequests", &RequestWindowsClose);
  close_target.store(close_requests->Handle());
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

void ReleasePlatform() {
  SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
  close_target.store(nullptr);
  close_requests.reset();
  if (std::exchange(ole_started, false)) OleUninitialize();
}

}  // namespace vorlindy

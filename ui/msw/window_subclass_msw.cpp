#include "ui/msw/window_subclass_msw.h"

#include <commctrl.h>

#include <memory>
#include <utility>

namespace vorlindy {

namespace {

LRESULT CALLBACK FilterProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                 UINT_PTR id, DWORD_PTR data) {
  auto* filter = reinterpret_cast<MessageFilter*>(data);
  if (message == WM_NCDESTROY) {
    // The window's last message: the filter goes with it.
    RemoveWindowSubclass(window, &FilterProcedure, id);
    const std::unique_ptr<MessageFilter> owned(filter);
    return DefSubclassProc(window, message, wparam, lparam);
  }
  if (const std::optional<LRESULT> answer = (*filter)(window, message, wparam, lparam)) {
    return *answer;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

bool FilterWindowMessages(HWND window, MessageFilter filter) {
  auto owned = std::make_unique<MessageFilter>(std::move(filter));
  // The filter's address tells one subclass of the window from another.
  const auto id = reinterpret_cast<UINT_PTR>(owned.get());
  if (!SetWindowSubclass(window, &FilterProcedure, id, reinterpret_cast<DWORD_PTR>(owned.get()))) {
    return false;
  }
  owned.release();  // the subclass's from now on, deleted at WM_NCDESTROY
  return true;
}

}  // namespace vorlindy

#pragma once
// A filter of the program's own in front of a window's procedure, for the
// window's whole life (the common controls' window subclassing): it sees each
// message before the window does and either answers it or lets it through.

#include <windows.h>

#include <functional>
#include <optional>

namespace vorlindy {

// The answer to the message, or nothing to hand it on to the window.
using MessageFilter = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Installs filter in front of window's procedure until the window is
// destroyed, when the filter is deleted too. The most recent filter sees a
// message first. False when the window cannot be subclassed.
bool FilterWindowMessages(HWND window, MessageFilter filter);

}  // namespace vorlindy

#pragma once
// A Win32 kernel object handle (an event here) that closes itself.

#include <memory>
#include <type_traits>

#include "media/waveout/win32_api.h"

namespace vorlindy {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

}  // namespace vorlindy

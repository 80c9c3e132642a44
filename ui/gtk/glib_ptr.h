#pragma once
// Owners for what GLib hands out: a string or buffer to g_free, a reference on
// a GObject to drop, and the data of a signal handler to delete with it.

#include <glib-object.h>

#include <memory>

namespace vorlindy {

struct GFreeDeleter {
  void operator()(void* data) const { g_free(data); }
};
using GlibText = std::unique_ptr<gchar, GFreeDeleter>;
template <typename T>
using GlibBuffer = std::unique_ptr<T, GFreeDeleter>;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
// Holds one reference on a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// The destroy notifier of signal-handler data made with new T.
template <typename T>
void DeleteData(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

}  // namespace vorlindy

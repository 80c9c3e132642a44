#include "app/gtk/session_runtime_gtk.h"

#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <string>

#include "ui/gtk/glib_ptr.h"

namespace vorlindy {

namespace {

// The private folder of this run, when the program made one.
std::string& PrivateFolder() {
  static std::string folder;
  return folder;
}

// Removes a folder and everything in it, without following links out of it.
void RemoveTree(const std::string& path) {
  const GObjectPtr<GFile> root(g_file_new_for_path(path.c_str()));
  GFileEnumerator* children = g_file_enumerate_children(
      root.get(), G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
      G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
  if (children != nullptr) {
    const GObjectPtr<GFileEnumerator> owned(children);
    for (GFileInfo* info; (info = g_file_enumerator_next_file(children, nullptr, nullptr));) {
      const GObjectPtr<GFileInfo> owned_info(info);
      const std::string child = path + "/" + g_file_info_get_name(info);
      if (g_file_info_get_file_type(info) == G_FILE_TYPE_DIRECTORY) {
        RemoveTree(child);
      } else {
        ::unlink(child.c_str());
      }
    }
  }
  ::rmdir(path.c_str());
}

}  // namespace

void EnsureSessionRuntimeFolder() {
  const char* session = g_getenv("XDG_RUNTIME_DIR");
  if (session != nullptr && *session != '\0') return;
  // Readable by this user alone, as a session's own is.
  const GlibText folder(g_dir_make_tmp("vorlindy-runtime-XXXXXX", nullptr));
  if (!folder) return;  // the libraries fall back as they would anyway
  PrivateFolder() = folder.get();
  g_setenv("XDG_RUNTIME_DIR", folder.get(), TRUE);
}

void TidySessionRuntimeFolder() {
  if (!PrivateFolder().empty()) {
    RemoveTree(PrivateFolder());
    PrivateFolder().clear();
    return;
  }
  // The web engine records each sandboxed process it starts under
  // .flatpak/webkit-<program's process id>-<n>/ and leaves the records behind.
  const char* session = g_getenv("XDG_RUNTIME_DIR");
  if (session == nullptr || *session == '\0') return;
  const std::string records = std::string(session) + "/.flatpak";
  const std::string mine = "webkit-" + std::to_string(::getpid()) + "-";
  GDir* folder = g_dir_open(records.c_str(), 0, nullptr);
  if (folder == nullptr) return;
  for (const char* name; (name = g_dir_read_name(folder)) != nullptr;) {
    if (std::string(name).starts_with(mine)) RemoveTree(records + "/" + name);
  }
  g_dir_close(folder);
}

}  // namespace vorlindy

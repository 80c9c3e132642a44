#include "ui/gtk/page_context_gtk.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/gtk/sandbox_probe_gtk.h"
#include "ui/page_languages.h"

namespace vorlindy {

GObjectPtr<WebKitWebContext> MakePageContext() {
  // The data manager and the settings are fixed when the context is made.
  const GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
  GObjectPtr<WebKitWebContext> context(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), nullptr)));
  // Settled before the context starts any process of its own, which it does
  // when its first view is made.
  std::string reason;
  const bool sandboxed = PageSandboxCanStart(&reason);
  if (!sandboxed)
    std::fprintf(stderr, "Vorlindy: pages run without a sandbox: %s\n", reason.c_str());
  webkit_web_context_set_sandbox_enabled(context.get(), sandboxed ? TRUE : FALSE);
  // Left to itself the engine hands pages the locale's name, "C" under the C
  // locale, which no Intl call takes.
  const std::vector<std::string> languages =
      PageLanguages([](const char* name) { return std::getenv(name); });
  std::vector<const gchar*> list;
  for (const std::string& tag : languages) list.push_back(tag.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context.get(), list.data());
  return context;
}

}  // namespace vorlindy

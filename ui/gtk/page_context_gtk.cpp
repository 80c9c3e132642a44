#include "ui/gtk/page_context_gtk.h"

#include <cstdio>
#include <string>

#include "ui/gtk/sandbox_probe_gtk.h"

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
  return context;
}

}  // namespace vorlindy

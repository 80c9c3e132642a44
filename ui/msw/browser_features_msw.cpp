// Which of the control's feature controls the program sets for its process:
// - navigation sounds off: the sound scheme's "Start Navigation" click would
//   play at every tick, once a second all day at the design's period;
// - no information bar: a bar about something blocked would take the top of
//   the pane, over the page, until someone clicks it away;
// - the control's own pop-up management: a window a script opens on its own
//   is blocked before the pane is even asked;
// - input prompts (window.prompt) blocked, as the silent setting answers
//   alert and confirm: nobody is there to type an answer;
// - downloads and ActiveX installs that the user did not start are refused
//   without the control's prompt: the pane saves and installs nothing.
// Left as the system has them: everything that changes what a page shows or
// where it may go (zone elevation, local machine lockdown, MIME sniffing and
// handling, protocol lockdowns, window restrictions, behaviours).

#include "ui/msw/browser_features_msw.h"

#include <urlmon.h>
#include <windows.h>

#include <array>

namespace vorlindy {

namespace {

struct BrowserFeature {
  INTERNETFEATURELIST feature;
  BOOL enabled;
};

constexpr std::array kProcessFeatures{
    BrowserFeature{FEATURE_DISABLE_NAVIGATION_SOUNDS, TRUE},
    BrowserFeature{FEATURE_SECURITYBAND, FALSE},
    BrowserFeature{FEATURE_WEBOC_POPUPMANAGEMENT, TRUE},
    BrowserFeature{FEATURE_BLOCK_INPUT_PROMPTS, TRUE},
    BrowserFeature{FEATURE_RESTRICT_FILEDOWNLOAD, TRUE},
    BrowserFeature{FEATURE_RESTRICT_ACTIVEXINSTALL, TRUE},
};

}  // namespace

void SetBrowserFeaturesForProcess() {
  // A failure leaves the control's default for that feature: the page is
  // shown all the same, so it is not the pane's failure.
  for (const BrowserFeature& setting : kProcessFeatures) {
    CoInternetSetFeatureEnabled(setting.feature, SET_FEATURE_ON_PROCESS, setting.enabled);
  }
}

}  // namespace vorlindy

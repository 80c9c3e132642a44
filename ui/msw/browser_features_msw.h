#pragma once
// The WebBrowser control's behaviour that a host sets for its own process
// through the URL moniker's feature controls: nothing is written to the
// registry, and nothing else on the computer changes.

namespace vorlindy {

// Sets the program's feature controls; called before the control is made,
// so they hold from its first navigation on. Each is a switch of the
// control's own chrome around the page (sounds, bars, prompts, downloads,
// pop-ups), none changes how a page is shown. A feature the system does not
// know stays as it is.
void SetBrowserFeaturesForProcess();

}  // namespace vorlindy

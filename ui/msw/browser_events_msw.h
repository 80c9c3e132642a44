#pragma once
// The control's DWebBrowserEvents2, read and answered: which loads are the
// page's and reported to the host, and which requests are refused through
// their Cancel argument. Argument lists of the wrong length or with values of
// other types than the control's are ignored.

#include <oaidl.h>
#include <windows.h>

#include "ui/msw/host_link_msw.h"

namespace vorlindy {

void DeliverBrowserEvent(DISPID event, DISPPARAMS& params, HostLink& host);

}  // namespace vorlindy

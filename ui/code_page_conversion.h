#pragma once
// The conversion between the toolkit's text and the program's code page,
// GB18030 (ui/code_page.h), as the platform offers it: iconv's GB18030 under
// GTK (ui/gtk/), the system's code page 54936 on Windows (ui/msw/).

#include <wx/strconv.h>

namespace vorlindy {

// One conversion for the whole process; safe to use from any thread.
const wxMBConv& CodePageConversion();

}  // namespace vorlindy

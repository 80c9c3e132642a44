// GB18030 through the toolkit's iconv conversion.

#include <wx/string.h>

#include "ui/code_page_conversion.h"

namespace vorlindy {

const wxMBConv& CodePageConversion() {
  static const wxCSConv conversion("GB18030");
  return conversion;
}

}  // namespace vorlindy

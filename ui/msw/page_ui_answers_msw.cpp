#include "ui/msw/page_ui_answers_msw.h"

#include <mshtmdid.h>
#include <mshtmhst.h>
#include <oleauto.h>
#include <wininet.h>

namespace vorlindy {

long DownloadControlFlags(bool silent) {
  // The control's defaults (images, videos, background sounds), and the
  // page's parts fetched afresh, past every cache, whenever the page is.
  long download =
      DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS | DLCTL_RESYNCHRONIZE | DLCTL_PRAGMA_NO_CACHE;
  if (silent) download |= DLCTL_SILENT;
  return download;
}

DWORD HostUiFlags(DWORD control_flags) {
  // The border, the scroll bars and the theme stay the control's: the pane
  // looks as it did before the host had a say. No help menu; and nothing
  // typed into a page's forms is kept for completing it later.
  return (control_flags | DOCHOSTUIFLAG_DISABLE_HELP_MENU) &
         ~DWORD{DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE};
}

namespace {

enum class Answer { kNone, kQuiet, kContinueScripts };

Answer AnswerFor(const GUID* group, DWORD command, bool silent) {
  if (group == nullptr || !IsEqualGUID(*group, kDocHostCommandGroup)) return Answer::kNone;
  switch (command) {
    // A script error box, answered "go on running the page's scripts".
    case OLECMDID_SHOWSCRIPTERROR:
      return silent ? Answer::kContinueScripts : Answer::kNone;
    case OLECMDID_SHOWMESSAGE:
      return silent ? Answer::kQuiet : Answer::kNone;
    // The document's own windows: find, print, page set-up, properties.
    case OLECMDID_SHOWFIND:
    case OLECMDID_SHOWPAGESETUP:
    case OLECMDID_SHOWPRINT:
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PRINTPREVIEW2:
    case OLECMDID_PAGESETUP:
    case OLECMDID_PROPERTIES:
    case OLECMDID_SHOWPAGEACTIONMENU:
    case OLECMDID_SHOWTASKDLG:
      return Answer::kQuiet;
    default:
      return Answer::kNone;
  }
}

}  // namespace

HRESULT AnswerCommand(const GUID* group, DWORD command, bool silent, VARIANT* out) {
  switch (AnswerFor(group, command, silent)) {
    case Answer::kContinueScripts:
      if (out != nullptr) {
        VariantClear(out);
        V_VT(out) = VT_BOOL;
        V_BOOL(out) = VARIANT_TRUE;
      }
      return S_OK;
    case Answer::kQuiet:
      return S_OK;
    case Answer::kNone:
      break;
  }
  if (group != nullptr && !IsEqualGUID(*group, kDocHostCommandGroup)) {
    return OLECMDERR_E_UNKNOWNGROUP;
  }
  return OLECMDERR_E_NOTSUPPORTED;
}

DWORD CommandState(const GUID* group, DWORD command, bool silent) {
  return AnswerFor(group, command, silent) == Answer::kNone ? 0
                                                            : OLECMDF_SUPPORTED | OLECMDF_ENABLED;
}

HRESULT AnswerSecurityProblem(DWORD problem) {
  return problem == ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR ? RPC_E_RETRY : E_ABORT;
}

}  // namespace vorlindy

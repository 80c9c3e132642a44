#pragma once
// What the control's container answers when the control asks about the
// page's user interface: the download-control ambient property, the host's
// flags for the document, the document's commands that would show a window,
// and the certificate problems of a secure page.

#include <docobj.h>
#include <windows.h>

namespace vorlindy {

// The group in which the document asks its host before it shows one of its
// dialogs (CGID_DocHostCommandHandler of mshtmhst.h, which MinGW-w64's uuid
// library lacks).
inline constexpr GUID kDocHostCommandGroup = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// DISPID_AMBIENT_DLCONTROL: what the page's parts are fetched with.
long DownloadControlFlags(bool silent);

// IDocHostUIHandler::GetHostInfo: the control's own flags, the look of the
// pane's border and scroll bars among them, without the help menu and form
// completion.
DWORD HostUiFlags(DWORD control_flags);

// IOleCommandTarget::Exec: S_OK for a command the host answers itself (out,
// when given, receives its result), OLECMDERR_E_NOTSUPPORTED or
// OLECMDERR_E_UNKNOWNGROUP for every other.
HRESULT AnswerCommand(const GUID* group, DWORD command, bool silent, VARIANT* out);

// IOleCommandTarget::QueryStatus of one command: OLECMDF_SUPPORTED |
// OLECMDF_ENABLED for one that AnswerCommand answers, else 0.
DWORD CommandState(const GUID* group, DWORD command, bool silent);

// IHttpSecurity::OnSecurityProblem: E_ABORT (the load fails, nothing is
// shown, the next tick tries again) for every problem but a redirect from a
// plain page to a secure one, which goes on.
HRESULT AnswerSecurityProblem(DWORD problem);

}  // namespace vorlindy

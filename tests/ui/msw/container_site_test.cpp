// The container's client site as the control and its document ask it: its
// interfaces, its answers for the page's user interface, its ambient
// properties, and what it does once the window has let the control go.

#include <gtest/gtest.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <wininet.h>

#include <vector>

#include "tests/ui/msw/control_event.h"
#include "ui/msw/browser_sites_msw.h"

namespace vorlindy {
namespace {

using testing::FakeBrowserObject;
using testing::RecordingHost;

// Another command group the document uses (CGID_MSHTML).
constexpr GUID kMshtmlCommands = {
    0xde4ba900, 0x59ca, 0x11cf, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Each test runs twice, once with the silent setting that ContainerSite is given at construction
// switched on and once with it off.
class ContainerSiteTest : public ::testing::TestWithParam<bool> {
 protected:
  // control_ is declared before host_, and host_ before site_, so each exists when the next is
  // built.
  ContainerSiteTest()
      : host_(control_), site_(ComPtr<ContainerSite>::Adopt(new ContainerSite(host_, Silent()))) {}

  static bool Silent() { return GetParam(); }

  // Asks the site for iid and records a failure if it refuses; the returned pointer then stays
  // empty.
  template <typename Interface>
  ComPtr<Interface> Ask(REFIID iid) {
    ComPtr<Interface> answer;
    EXPECT_EQ(site_->QueryInterface(iid, answer.ReceiveVoid()), S_OK);
    return answer;
  }

  FakeBrowserObject control_;
  RecordingHost host_;
  ComPtr<ContainerSite> site_;
};

// By COM's identity rule, asking any interface of one object for IUnknown gives the same pointer,
// so comparing these shows whether two interfaces belong to one object.
ComPtr<IUnknown> IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  object->QueryInterface(IID_IUnknown, identity.ReceiveVoid());
  return identity;
}

TEST_P(ContainerSiteTest, EveryInterfaceTheControlAsksForIsTheOneSite) {
  // All twelve interfaces the control and its document ask for must resolve to the same object.
  const IID* const iids[] = {
      &IID_IOleClientSite,    &IID_IOleWindow,          &IID_IOleInPlaceSite,
      &IID_IOleInPlaceFrame,  &IID_IOleInPlaceUIWindow, &__uuidof(IDocHostShowUI),
      &IID_IDocHostUIHandler, &IID_IOleCommandTarget,   &IID_IServiceProvider,
      &IID_IDispatch,         &IID_IHttpSecurity,       &__uuidof(IDownloadManager)};
  // Taken through IOleClientSite because the site derives from several interfaces, so casting it
  // straight to IUnknown would be ambiguous.
  const ComPtr<IUnknown> site = IdentityOf(static_cast<IOleClientSite*>(site_.Get()));
  for (const IID* iid : iids) {
    ComPtr<IUnknown> answer = Ask<IUnknown>(*iid);
    ASSERT_TRUE(answer);
    EXPECT_EQ(IdentityOf(answer.Get()).Get(), site.Get());
  }
  ComPtr<IUnknown> none;
  EXPECT_EQ(site_->QueryInterface(IID_IWebBrowser2, none.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_FALSE(none);
}

TEST_P(ContainerSiteTest, TheDocumentHasNoContextMenuAndKeepsItsLookAndKeys) {
  const auto handler = Ask<IDocHostUIHandler>(IID_IDocHostUIHandler);
  POINT where{10, 10};
  // S_OK tells the document the host dealt with the menu itself, so the document shows none.
  EXPECT_EQ(handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &where, nullptr, nullptr), S_OK);
  EXPECT_EQ(handler->ShowContextMenu(CONTEXT_MENU_ANCHOR, &where, nullptr, nullptr), S_OK);

  // The host keeps the flags it is given, clears forms autocomplete, and adds DISABLE_HELP_MENU;
  // for example, NO3DBORDER|THEME comes back as NO3DBORDER|THEME|DISABLE_HELP_MENU.
  struct {
    DWORD control;  // the flags the control passes in
    DWORD host;     // what the host gives back
  } const cases[] = {
      // The border, scroll bars and theme stay as the control has them.
      {0, DOCHOSTUIFLAG_DISABLE_HELP_MENU},
      {DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME,
       DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_DISABLE_HELP_MENU},
      // Nothing typed into a page's forms is kept.
      {DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE | DOCHOSTUIFLAG_FLAT_SCROLLBAR,
       DOCHOSTUIFLAG_FLAT_SCROLLBAR | DOCHOSTUIFLAG_DISABLE_HELP_MENU},
  };
  for (const auto& c : cases) {
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof info;
    info.dwFlags = c.control;
    // Preset to a value other than the default, so the check below shows the host resets it rather
    // than leaving it alone.
    info.dwDoubleClick = DOCHOSTUIDBLCLK_SHOWCODE;
    ASSERT_EQ(handler->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, c.host) << std::hex << c.control;
    EXPECT_EQ(info.dwDoubleClick, DOCHOSTUIDBLCLK_DEFAULT);
    EXPECT_EQ(info.pchHostCss, nullptr);
  }
  // A null info pointer is refused rather than written through.
  EXPECT_EQ(handler->GetHostInfo(nullptr), E_POINTER);

  // The page's keys go on to the document.
  MSG key{nullptr, WM_KEYDOWN, VK_F5, 0, 0, {}};
  // S_FALSE means the host did not handle the key, so F5 goes on to the document.
  EXPECT_EQ(handler->TranslateAccelerator(&key, nullptr, 0), S_FALSE);

  // Preset to a non-null pointer so the test can see GetExternal clear it; the page gets no
  // external object.
  IDispatch* external = &control_;
  EXPECT_EQ(handler->GetExternal(&external), S_FALSE);
  EXPECT_EQ(external, nullptr);
  // Preset to a non-null pointer that is not a string, so only an explicit write of null passes;
  // the return value is not checked.
  LPOLESTR key_path = reinterpret_cast<LPOLESTR>(&where);
  handler->GetOptionKeyPath(&key_path, 0);
  EXPECT_EQ(key_path, nullptr) << "the system's settings, none of the program's";
  wchar_t address[] = L"http://127.0.0.1/";
  LPWSTR translated = address;
  // S_FALSE with a null result leaves the URL as the document had it.
  EXPECT_EQ(handler->TranslateUrl(0, address, &translated), S_FALSE);
  EXPECT_EQ(translated, nullptr);
}

struct CommandCase {
  const char* name;
  const GUID* group;
  DWORD command;
  HRESULT silent;  // Exec's answer with the silent setting
  HRESULT shown;   // and without
};

// With the silent setting, the host answers the script-error and message dialogs itself; without
// it, they are left to the document. Find, print, page set-up, preview and properties are claimed
// in both settings, zoom and refresh in neither.
TEST_P(ContainerSiteTest, TheDocumentsDialogsAreAnsweredAndOtherCommandsLeftAlone) {
  const GUID* const doc_host = &kDocHostCommandGroup;
  const CommandCase cases[] = {
      {"script error", doc_host, OLECMDID_SHOWSCRIPTERROR, S_OK, OLECMDERR_E_NOTSUPPORTED},
      {"message", doc_host, OLECMDID_SHOWMESSAGE, S_OK, OLECMDERR_E_NOTSUPPORTED},
      {"find", doc_host, OLECMDID_SHOWFIND, S_OK, S_OK},
      {"page set-up", doc_host, OLECMDID_SHOWPAGESETUP, S_OK, S_OK},
      {"print", doc_host, OLECMDID_SHOWPRINT, S_OK, S_OK},
      {"print preview", doc_host, OLECMDID_PRINTPREVIEW, S_OK, S_OK},
      {"properties", doc_host, OLECMDID_PROPERTIES, S_OK, S_OK},
      {"zoom", doc_host, OLECMDID_ZOOM, OLECMDERR_E_NOTSUPPORTED, OLECMDERR_E_NOTSUPPORTED},
      {"refresh", doc_host, OLECMDID_REFRESH, OLECMDERR_E_NOTSUPPORTED, OLECMDERR_E_NOTSUPPORTED},
      {"print in the standard group", nullptr, OLECMDID_SHOWPRINT, OLECMDERR_E_NOTSUPPORTED,
       OLECMDERR_E_NOTSUPPORTED},
      {"script error in another group", &kMshtmlCommands, OLECMDID_SHOWSCRIPTERROR,
       OLECMDERR_E_UNKNOWNGROUP, OLECMDERR_E_UNKNOWNGROUP},
  };
  const auto target = Ask<IOleCommandTarget>(IID_IOleCommandTarget);
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Which column applies depends on the test's parameter.
    const HRESULT expected = Silent() ? c.silent : c.shown;
    // Starts as VT_EMPTY, so a VT_BOOL afterwards shows that Exec wrote it.
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(target->Exec(c.group, c.command, OLECMDEXECOPT_DODEFAULT, nullptr, &out), expected);
    // Only the script error has an answer: "go on running the page's scripts".
    const bool goes_on = c.command == OLECMDID_SHOWSCRIPTERROR && expected == S_OK;
    EXPECT_EQ(V_VT(&out), goes_on ? VT_BOOL : VT_EMPTY);
    if (goes_on) {
      EXPECT_EQ(V_BOOL(&out), VARIANT_TRUE);
    }
    // Again with no output VARIANT: the answer must not change.
    EXPECT_EQ(target->Exec(c.group, c.command, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr),
              expected);

    // cmdf is preset to set bits, so any bits QueryStatus leaves uncleared would show; the
    // expected value is exact.
    OLECMD state{c.command, 0xFFFF};
    const HRESULT status = target->QueryStatus(c.group, 1, &state, nullptr);
    // QueryStatus knows only the doc-host group: commands that Exec answers with S_OK are reported
    // supported and enabled, the rest zero. The null group gives UNKNOWNGROUP here even though
    // Exec answers it with NOTSUPPORTED.
    if (c.group == doc_host) {
      EXPECT_EQ(status, S_OK);
      EXPECT_EQ(state.cmdf, expected == S_OK ? DWORD{OLECMDF_SUPPORTED | OLECMDF_ENABLED} : 0u);
    } else {
      EXPECT_EQ(status, OLECMDERR_E_UNKNOWNGROUP);
    }
  }
}

TEST_P(ContainerSiteTest, CertificateProblemsFailTheLoadWithoutAskingAndDownloadsAreDropped) {
  const auto services = Ask<IServiceProvider>(IID_IServiceProvider);
  ComPtr<IHttpSecurity> security;
  // The security and download handlers are reached through QueryService and not through
  // QueryInterface.
  ASSERT_EQ(services->QueryService(IID_IHttpSecurity, IID_IHttpSecurity, security.ReceiveVoid()),
            S_OK);
  struct {
    DWORD problem;
    HRESULT answer;
  } const cases[] = {
      {ERROR_INTERNET_SEC_CERT_CN_INVALID, E_ABORT},
      {ERROR_INTERNET_SEC_CERT_DATE_INVALID, E_ABORT},
      {ERROR_INTERNET_INVALID_CA, E_ABORT},
      {ERROR_INTERNET_SEC_CERT_REV_FAILED, E_ABORT},
      {ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED, E_ABORT},
      {ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, E_ABORT},
      {ERROR_HTTP_REDIRECT_NEEDS_CONFIRMATION, E_ABORT},
      // From a plain page to a secure one: nothing is lost by going on.
      {ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR, RPC_E_RETRY},
  };
  // Every listed certificate or redirect problem aborts the load without a prompt, except the
  // redirect from plain to secure, which gets RPC_E_RETRY.
  for (const auto& c : cases)
    EXPECT_EQ(security->OnSecurityProblem(c.problem), c.answer) << c.problem;
  // Preset to a real window; GetWindow must fail and null it, leaving no window to show a prompt
  // in.
  HWND window = GetDesktopWindow();
  EXPECT_FALSE(SUCCEEDED(security->GetWindow(IID_IHttpSecurity, &window)));
  EXPECT_EQ(window, nullptr) << "no window to ask in";

  ComPtr<IDownloadManager> downloads;
  ASSERT_EQ(services->QueryService(__uuidof(IDownloadManager), __uuidof(IDownloadManager),
                                   downloads.ReceiveVoid()),
            S_OK);
  // S_OK, even with null arguments, tells the control the download was dealt with.
  EXPECT_EQ(downloads->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, CP_UTF8), S_OK);

  // Every other service is the control's own.
  const GUID internet_security_manager = {
      0x79eac9ee, 0xbaf9, 0x11ce, {0x8c, 0x82, 0x00, 0xaa, 0x00, 0x4b, 0xa9, 0x0b}};
  // Three sample services; each must be refused with E_NOINTERFACE and an empty pointer.
  for (const GUID* service : {&internet_security_manager, &IID_IWebBrowser2, &IID_IOleClientSite}) {
    ComPtr<IUnknown> none;
    EXPECT_EQ(services->QueryService(*service, IID_IUnknown, none.ReceiveVoid()), E_NOINTERFACE);
    EXPECT_FALSE(none);
  }
}

TEST_P(ContainerSiteTest, TheDownloadControlAmbientFetchesEveryPartAfresh) {
  const auto ambient = Ask<IDispatch>(IID_IDispatch);
  VARIANT result;
  VariantInit(&result);
  // The control reads this ambient through the site's IDispatch, as a VT_I4 holding DLCTL flags.
  ASSERT_EQ(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr,
                            &result, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(V_VT(&result), VT_I4);
  const long flags = V_I4(&result);
  for (long wanted :
       {DLCTL_DLIMAGES, DLCTL_VIDEOS, DLCTL_BGSOUNDS, DLCTL_RESYNCHRONIZE, DLCTL_PRAGMA_NO_CACHE}) {
    EXPECT_TRUE(flags & wanted) << std::hex << wanted;
  }
  // DLCTL_SILENT is set exactly when the test runs silent.
  EXPECT_EQ((flags & DLCTL_SILENT) != 0, Silent());
  EXPECT_EQ(flags & (DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA | DLCTL_NO_RUNACTIVEXCTLS | DLCTL_OFFLINE), 0)
      << "the page runs as it would anywhere";

  // Ambients other than the download control are not supplied.
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_USERAGENT, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr,
                            &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // Without a result VARIANT, even the download-control ambient returns DISP_E_MEMBERNOTFOUND
  // rather than writing through null.
  EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr,
                            nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST_P(ContainerSiteTest, ThePagesMessageBoxesAreAnsweredOnlyWhenSilent) {
  const auto show = Ask<IDocHostShowUI>(__uuidof(IDocHostShowUI));
  struct {
    DWORD type;
    LRESULT answer;
  } const cases[] = {{MB_OK | MB_ICONWARNING, IDOK}, {MB_OKCANCEL, IDCANCEL}};
  for (const auto& c : cases) {
    // Preset to -1, so a result left untouched shows.
    LRESULT result = -1;
    const HRESULT shown = show->ShowMessage(nullptr, const_cast<LPOLESTR>(L"text"), nullptr, c.type,
                                            nullptr, 0, &result);
    // When not silent, S_FALSE leaves the document to show its own box, and result stays -1.
    EXPECT_EQ(shown, Silent() ? S_OK : S_FALSE);
    EXPECT_EQ(result, Silent() ? c.answer : -1);
  }
}

// The window gone, every late call of the control fails or does nothing,
// and nothing is shown any more.
TEST_P(ContainerSiteTest, AfterDetachNothingReachesTheWindowAndNothingIsShown) {
  // Everything after this runs with the site detached from host_.
  site_->Detach();
  HWND window = GetDesktopWindow();
  // GetWindow fails and nulls its out handle, so nothing is parented to the gone window.
  EXPECT_EQ(site_->GetWindow(&window), E_FAIL);
  EXPECT_EQ(window, nullptr);
  // S_FALSE refuses in-place activation.
  EXPECT_EQ(site_->CanInPlaceActivate(), S_FALSE);
  RECT place{1, 2, 3, 4};
  // The call still succeeds but is not passed on; host_.places stays empty.
  EXPECT_EQ(site_->OnPosRectChange(&place), S_OK);
  EXPECT_TRUE(host_.places.empty());
  LRESULT result = -1;
  // In both parameter runs, after Detach, the message is answered with IDOK and nothing is shown.
  EXPECT_EQ(site_->ShowMessage(nullptr, nullptr, nullptr, MB_OK, nullptr, 0, &result), S_OK);
  EXPECT_EQ(result, IDOK);
}

// Names the two runs Silent and NotSilent.
INSTANTIATE_TEST_SUITE_P(SilentOrNot, ContainerSiteTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Silent" : "NotSilent"; });

}  // namespace
}  // namespace vorlindy

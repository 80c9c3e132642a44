// The page on Windows: the system's WebBrowser control (IWebBrowser2), hosted
// in a window of the pane's. The program is the control's container: its
// client site, in-place site and frame, the sink of its events and the source
// of its ambient properties are COM objects of the program's own, which the
// control may hold on to for as long as it likes. When the view goes it
// unadvises its event sink, stops and closes the control and cuts those
// objects loose from the window, so whatever the control still delivers late
// (the progress of a navigation under way) reaches nothing that is gone.
// - every load asks the server: the control neither reads the page from its
//   cache nor writes it there, and fetches the page's parts again too;
// - with the silent setting nothing is shown: no script error, no alert or
//   confirm box (a confirm counts as cancelled), no dialog of the control's;
// - pop-ups and links into new windows open nothing, a page's request to
//   close the window is refused, a file the control would save instead of
//   showing is not downloaded, nothing dropped on the pane is opened;
// - the document gets no context menu, none of its find, print or properties
//   windows, and no certificate prompt: a secure page whose certificate fails
//   is not shown, and the next tick asks again;
// - the control runs inside the program's own process: there is no engine
//   process to end, so the pane is never told that one has ended;
// - no click at every navigation, no information bar, no input prompts:
//   the process's feature controls (ui/msw/browser_features_msw.cpp).

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>
#include <windows.h>
#include <wx/webview.h>
#include <wx/window.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "ui/msw/browser_features_msw.h"
#include "ui/msw/browser_sites_msw.h"
#include "ui/msw/com_ptr_msw.h"
#include "ui/msw/event_values_msw.h"
#include "ui/page_view.h"

namespace vorlindy {

namespace {

// Every navigation goes to the server and leaves the back list as it was.
constexpr long kNavigationFlags = navNoHistory | navNoReadFromCache | navNoWriteToCache;
// Also asked of any cache between the control and the server.
constexpr wchar_t kNavigationHeaders[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
// The pane's medium font size, the control's own default.
constexpr int kDefaultFontSize = 2;

// ---------------------------------------------------------------------------
// The window that hosts the control

class BrowserHost final : public wxWindow, private HostLink {
 public:
  BrowserHost(wxWindow& pane, const PageViewSettings& settings)
      : font_size_(std::clamp(settings.font_size, 0, 4)), silent_(settings.silent) {
    Create(&pane, wxID_ANY, wxPoint(0, 0), pane.GetClientSize(), wxBORDER_NONE | wxCLIP_CHILDREN);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      OnPlaceChanged(Area());
      event.Skip();
    });
  }

  ~BrowserHost() override { Shut(); }

  // Makes the control, puts it in place in this window and listens to it.
  // False, with the reason in *error, when the system has no such control.
  bool Open(std::string* error) {
    // Before the control exists: its first navigation already runs with them.
    SetBrowserFeaturesForProcess();
    HRESULT result = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IOleObject, object_.ReceiveVoid());
    if (FAILED(result))
      return Fail("the system's WebBrowser control cannot be made", result, error);
    site_ = ComPtr<ContainerSite>::Adopt(new ContainerSite(*this, silent_));
    IOleClientSite* const client_site = site_.Get();
    object_->SetClientSite(client_site);
    object_->SetHostNames(L"Vorlindy", nullptr);
    OleSetContainedObject(object_.Get(), TRUE);

    browser_ = object_.As<IWebBrowser2>(IID_IWebBrowser2);
    if (!browser_) return Fail("the WebBrowser control has no IWebBrowser2", E_NOINTERFACE, error);
    // No dialog of the control's own (script errors among them).
    browser_->put_Silent(silent_ ? VARIANT_TRUE : VARIANT_FALSE);
    browser_->put_RegisterAsBrowser(VARIANT_FALSE);
    // A link or file dropped on the pane opens nothing.
    browser_->put_RegisterAsDropTarget(VARIANT_FALSE);

    const auto points = object_.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
    if (points) points->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.Receive());
    if (!events_) return Fail("the WebBrowser control sends no events", E_NOINTERFACE, error);
    sink_ = ComPtr<EventSink>::Adopt(new EventSink(*this));
    IDispatch* const sink = sink_.Get();
    result = events_->Advise(sink, &cookie_);
    if (FAILED(result)) return Fail("the WebBrowser control's events cannot be had", result, error);

    RECT area = Area();
    result = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, client_site, 0, Handle(), &area);
    if (FAILED(result)) return Fail("the WebBrowser control cannot be shown", result, error);
    in_place_ = object_.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
    OnPlaceChanged(area);
    return true;
  }

  // Lets the control go: its events unadvised, its navigation stopped, the
  // control closed and the container's objects cut loose from this window.
  // Nothing the control calls later reaches the window.
  void Shut() {
    if (sink_) sink_->Detach();
    if (events_ && cookie_ != 0) events_->Unadvise(cookie_);
    cookie_ = 0;
    events_.Reset();
    if (browser_) browser_->Stop();
    if (in_place_) in_place_->InPlaceDeactivate();
    if (object_) {
      object_->Close(OLECLOSE_NOSAVE);
      object_->SetClientSite(nullptr);
    }
    if (site_) site_->Detach();
    in_place_.Reset();
    browser_.Reset();
    object_.Reset();
    sink_.Reset();
    site_.Reset();
  }

  void Load(const wxString& url) {
    if (!browser_) return;
    Variant address(url.wc_str());
    Variant flags(kNavigationFlags);
    Variant headers(kNavigationHeaders);
    Variant none;
    browser_->Navigate2(address.Get(), flags.Get(), none.Get(), none.Get(), headers.Get());
  }

  void FocusPage() {
    if (object_ && site_) {
      RECT area = Area();
      IOleClientSite* const client_site = site_.Get();
      object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, client_site, 0, Handle(), &area);
    }
    // Without a document to activate (nothing loaded yet) the host holds it.
    if (!PageHasFocus()) ::SetFocus(Handle());
  }

  bool PageHasFocus() const {
    const HWND focus = ::GetFocus();
    return focus != nullptr && (focus == Handle() || IsChild(Handle(), focus));
  }

  // The page's own keys (its shortcuts, Delete and the arrows in its fields),
  // as the toolkit's event loop offers each key message to the window that
  // holds the page.
  bool MSWTranslateMessage(WXMSG* message) override {
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST || !site_) return false;
    const ComPtr<IOleInPlaceActiveObject> active = site_->ActiveObject();
    return active && active->TranslateAccelerator(message) == S_OK;
  }

 private:
  // HostLink
  HWND Handle() const override { return static_cast<HWND>(GetHandle()); }

  RECT Area() const override {
    RECT area{};
    ::GetClientRect(Handle(), &area);
    return area;
  }

  void OnPlaceChanged(const RECT& place) override {
    if (in_place_) in_place_->SetObjectRects(&place, &place);
  }

  void OnPageEvent(PageEvent event, const std::wstring& url) override {
    switch (event) {
      case PageEvent::kNavigating:
        Send(wxEVT_WEBVIEW_NAVIGATING, url);
        break;
      case PageEvent::kNavigated:
        Send(wxEVT_WEBVIEW_NAVIGATED, url);
        break;
      case PageEvent::kLoaded:
        ApplyFontSize();
        Send(wxEVT_WEBVIEW_LOADED, url);
        break;
      case PageEvent::kFailed:
        Send(wxEVT_WEBVIEW_ERROR, url);
        break;
    }
  }

  bool IsPage(IDispatch* frame) const override {
    if (frame == nullptr || !browser_) return false;
    ComPtr<IUnknown> theirs;
    ComPtr<IUnknown> ours;
    frame->QueryInterface(IID_IUnknown, theirs.ReceiveVoid());
    browser_->QueryInterface(IID_IUnknown, ours.ReceiveVoid());
    return theirs && theirs.Get() == ours.Get();
  }

  // The control's zoom of the page's text, which lasts for one document.
  void ApplyFontSize() {
    if (!browser_ || font_size_ == kDefaultFontSize) return;
    Variant size(static_cast<long>(font_size_));
    browser_->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, size.Get(), nullptr);
  }

  void Send(wxEventType type, const std::wstring& url) {
    wxWebViewEvent event(type, GetId(), wxString(url), wxString());
    event.SetEventObject(this);
    HandleWindowEvent(event);
  }

  static bool Fail(const char* what, HRESULT result, std::string* error) {
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), "%08lX", static_cast<unsigned long>(result));
    *error = std::string(what) + " (0x" + code.data() + ")";
    return false;
  }

  const int font_size_;
  const bool silent_;
  ComPtr<IOleObject> object_;
  ComPtr<IOleInPlaceObject> in_place_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<ContainerSite> site_;
  ComPtr<EventSink> sink_;
  ComPtr<IConnectionPoint> events_;
  DWORD cookie_ = 0;
};

class MswPageView final : public PageView {
 public:
  explicit MswPageView(BrowserHost& host) : host_(host) {}
  ~MswPageView() override { host_.Shut(); }

  void Load(const wxString& url) override { host_.Load(url); }
  wxWindow& Window() override { return host_; }
  void Focus() override { host_.FocusPage(); }
  bool HasFocus() const override { return host_.PageHasFocus(); }

 private:
  BrowserHost& host_;  // a child of the pane, owned by it
};

}  // namespace

std::unique_ptr<PageView> PageView::Create(wxWindow& pane, const PageViewSettings& settings,
                                           std::function<void()>, std::string* error) {
  auto* host = new BrowserHost(pane, settings);  // owned by the pane
  if (!host->Open(error)) {
    host->Destroy();
    return nullptr;
  }
  return std::make_unique<MswPageView>(*host);
}

}  // namespace vorlindy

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
//   showing is not downloaded;
// - the control runs inside the program's own process: there is no engine
//   process to end, so the pane is never told that one has ended.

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

#include "ui/msw/com_ptr_msw.h"
#include "ui/page_view.h"

namespace vorlindy {

namespace {

class BrowserHost;

// Every navigation goes to the server and leaves the back list as it was.
constexpr long kNavigationFlags = navNoHistory | navNoReadFromCache | navNoWriteToCache;
// Also asked of any cache between the control and the server.
constexpr wchar_t kNavigationHeaders[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
// The pane's medium font size, the control's own default.
constexpr int kDefaultFontSize = 2;

// ---------------------------------------------------------------------------
// Values as the control passes them

// An owned VARIANT, cleared when it goes.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  explicit Variant(const wchar_t* text) : Variant() {
    V_VT(&value_) = VT_BSTR;
    V_BSTR(&value_) = SysAllocString(text);
  }
  explicit Variant(long number) : Variant() {
    V_VT(&value_) = VT_I4;
    V_I4(&value_) = number;
  }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  VARIANT* Get() { return &value_; }

 private:
  VARIANT value_;
};

// An argument by value or by reference to a VARIANT, as the value itself.
const VARIANT& ValueOf(const VARIANT& argument) {
  if (V_VT(&argument) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&argument) != nullptr) {
    return *V_VARIANTREF(&argument);
  }
  return argument;
}

wxString TextOf(const VARIANT& argument) {
  const VARIANT& value = ValueOf(argument);
  if (V_VT(&value) != VT_BSTR || V_BSTR(&value) == nullptr) return {};
  return wxString(V_BSTR(&value), SysStringLen(V_BSTR(&value)));
}

IDispatch* DispatchOf(const VARIANT& argument) {
  const VARIANT& value = ValueOf(argument);
  return V_VT(&value) == VT_DISPATCH ? V_DISPATCH(&value) : nullptr;
}

bool FlagOf(const VARIANT& argument) {
  const VARIANT& value = ValueOf(argument);
  if (V_VT(&value) == VT_BOOL) return V_BOOL(&value) != VARIANT_FALSE;
  if (V_VT(&value) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&value) != nullptr) {
    return *V_BOOLREF(&value) != VARIANT_FALSE;
  }
  return false;
}

// Answers a VARIANT_BOOL out argument, a Cancel.
void SetFlag(VARIANT& argument, bool flag) {
  const VARIANT_BOOL value = flag ? VARIANT_TRUE : VARIANT_FALSE;
  if (V_VT(&argument) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&argument) != nullptr) {
    *V_BOOLREF(&argument) = value;
  } else if (V_VT(&argument) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&argument) != nullptr) {
    VARIANT& inner = *V_VARIANTREF(&argument);
    if (V_VT(&inner) == VT_BOOL) V_BOOL(&inner) = value;
  }
}

// The arguments of an event, counted in their declared order.
class EventArguments {
 public:
  explicit EventArguments(DISPPARAMS& params) : params_(params) {}
  bool Has(UINT count) const { return params_.rgvarg != nullptr && params_.cArgs >= count; }
  // COM passes them last first.
  VARIANT& operator[](UINT index) const { return params_.rgvarg[params_.cArgs - 1 - index]; }

 private:
  DISPPARAMS& params_;
};

// ---------------------------------------------------------------------------
// The container's COM objects

// The host's side of its COM objects: what they ask of the window while it
// exists.
class HostLink {
 public:
  virtual HWND Handle() const = 0;
  virtual RECT Area() const = 0;
  virtual void OnPlaceChanged(const RECT& place) = 0;
  virtual void OnBrowserEvent(DISPID event, DISPPARAMS& params) = 0;

 protected:
  ~HostLink() = default;
};

// The reference count of one COM object; it deletes itself at the last Release.
template <typename Self>
class Counted {
 protected:
  ULONG Add() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG Drop() {
    const LONG left = InterlockedDecrement(&count_);
    if (left == 0) delete static_cast<Self*>(this);
    return static_cast<ULONG>(left);
  }

 private:
  LONG count_ = 1;  // the creator's reference, taken over by ComPtr::Adopt
};

// The client site, in-place site and frame of the control, the host of its
// user interface and of its ambient properties.
class ContainerSite final : public IOleClientSite,
                            public IOleInPlaceSite,
                            public IOleInPlaceFrame,
                            public IDocHostShowUI,
                            public IDispatch,
                            private Counted<ContainerSite> {
 public:
  ContainerSite(HostLink& host, bool silent) : host_(&host), silent_(silent) {}

  // From now on the window is gone for the control: every request fails or
  // does nothing.
  void Detach() {
    host_ = nullptr;
    active_object_.Reset();
  }

  ComPtr<IOleInPlaceActiveObject> ActiveObject() const { return active_object_; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else if (IsEqualIID(iid, __uuidof(IDocHostShowUI))) {  // not in MinGW-w64's uuid library
      *out = static_cast<IDocHostShowUI*>(this);
    } else if (IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Add(); }
  ULONG STDMETHODCALLTYPE Release() override { return Drop(); }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, of both the in-place site and the frame
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = host_ != nullptr ? host_->Handle() : nullptr;
    return host_ != nullptr ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override {
    return host_ != nullptr ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                             IOleInPlaceUIWindow** document, LPRECT place,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) *frame = nullptr;
    if (document != nullptr) *document = nullptr;
    if (host_ == nullptr) return E_FAIL;
    if (frame == nullptr || place == nullptr || clip == nullptr || info == nullptr) {
      return E_POINTER;
    }
    AddRef();
    *frame = static_cast<IOleInPlaceFrame*>(this);
    *place = *clip = host_->Area();
    info->fMDIApp = FALSE;
    info->hwndFrame = GetAncestor(host_->Handle(), GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
    active_object_.Reset();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT place) override {
    if (host_ != nullptr && place != nullptr) host_->OnPlaceChanged(*place);
    return S_OK;
  }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, menus or status
  // line to share.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override {
    return INPLACE_E_NOTOOLSPACE;
  }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) override {
    active_object_ = host_ != nullptr ? ComPtr<IOleInPlaceActiveObject>(active) : nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDocHostShowUI: the page's message boxes (alert, confirm) and help.
  HRESULT STDMETHODCALLTYPE ShowMessage(HWND, LPOLESTR, LPOLESTR, DWORD type, LPOLESTR, DWORD,
                                        LRESULT* result) override {
    if (!silent_ && host_ != nullptr) return S_FALSE;  // the control shows it
    if (result != nullptr) *result = (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) override {
    return !silent_ && host_ != nullptr ? S_FALSE : S_OK;
  }

  // IDispatch: the ambient properties the control asks its container for.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (member != DISPID_AMBIENT_DLCONTROL || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    // The control's defaults (images, videos, background sounds), and the
    // page's parts fetched afresh, past every cache, whenever the page is.
    long download = DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS | DLCTL_RESYNCHRONIZE |
                    DLCTL_PRAGMA_NO_CACHE;
    if (silent_) download |= DLCTL_SILENT;
    VariantInit(result);
    V_VT(result) = VT_I4;
    V_I4(result) = download;
    return S_OK;
  }

 private:
  friend class Counted<ContainerSite>;
  ~ContainerSite() = default;

  HostLink* host_;  // the window, until Detach
  bool silent_;
  ComPtr<IOleInPlaceActiveObject> active_object_;  // for the page's keyboard shortcuts
};

// The sink of the control's DWebBrowserEvents2.
class EventSink final : public IDispatch, private Counted<EventSink> {
 public:
  explicit EventSink(HostLink& host) : host_(&host) {}

  // Events that still arrive are dropped from now on.
  void Detach() { host_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) &&
        !IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Add(); }
  ULONG STDMETHODCALLTYPE Release() override { return Drop(); }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    if (host_ != nullptr && params != nullptr) host_->OnBrowserEvent(event, *params);
    return S_OK;
  }

 private:
  friend class Counted<EventSink>;
  ~EventSink() = default;

  HostLink* host_;  // the window, until Detach
};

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

  void OnBrowserEvent(DISPID event, DISPPARAMS& params) override {
    const EventArguments arguments(params);
    switch (event) {
      case DISPID_BEFORENAVIGATE2:  // frame, URL, flags, target, post data, headers, Cancel
        if (arguments.Has(7) && IsPage(arguments[0])) {
          Send(wxEVT_WEBVIEW_NAVIGATING, TextOf(arguments[1]));
        }
        break;
      case DISPID_NAVIGATECOMPLETE2:  // frame, URL
        if (arguments.Has(2) && IsPage(arguments[0])) {
          Send(wxEVT_WEBVIEW_NAVIGATED, TextOf(arguments[1]));
        }
        break;
      case DISPID_DOCUMENTCOMPLETE:  // frame, URL
        if (arguments.Has(2) && IsPage(arguments[0])) {
          ApplyFontSize();
          Send(wxEVT_WEBVIEW_LOADED, TextOf(arguments[1]));
        }
        break;
      case DISPID_NAVIGATEERROR:  // frame, URL, target, status code, Cancel
        if (arguments.Has(5) && IsPage(arguments[0])) {
          Send(wxEVT_WEBVIEW_ERROR, TextOf(arguments[1]));
        }
        break;
      case DISPID_NEWWINDOW2:  // new window, Cancel
        if (arguments.Has(2)) SetFlag(arguments[1], true);
        break;
      case DISPID_NEWWINDOW3:  // new window, Cancel, flags, context URL, URL
        if (arguments.Has(5)) SetFlag(arguments[1], true);
        break;
      case DISPID_WINDOWCLOSING:  // is a child window, Cancel
        if (arguments.Has(2)) SetFlag(arguments[1], true);
        break;
      case DISPID_FILEDOWNLOAD:  // is a document, Cancel
        if (arguments.Has(2) && !FlagOf(arguments[0])) SetFlag(arguments[1], true);
        break;
      default:
        break;
    }
  }

  // Whether an event's frame is the page itself rather than a frame in it.
  bool IsPage(const VARIANT& frame) const {
    IDispatch* const dispatch = DispatchOf(frame);
    if (dispatch == nullptr || !browser_) return false;
    ComPtr<IUnknown> theirs;
    ComPtr<IUnknown> ours;
    dispatch->QueryInterface(IID_IUnknown, theirs.ReceiveVoid());
    browser_->QueryInterface(IID_IUnknown, ours.ReceiveVoid());
    return theirs && theirs.Get() == ours.Get();
  }

  // The control's zoom of the page's text, which lasts for one document.
  void ApplyFontSize() {
    if (!browser_ || font_size_ == kDefaultFontSize) return;
    Variant size(static_cast<long>(font_size_));
    browser_->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, size.Get(), nullptr);
  }

  void Send(wxEventType type, const wxString& url) {
    wxWebViewEvent event(type, GetId(), url, wxString());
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

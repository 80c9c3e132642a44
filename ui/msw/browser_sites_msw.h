#pragma once
// The COM objects of the WebBrowser control's container (ui/msw/page_view_msw.cpp):
// the client site, in-place site and frame with the page's message boxes, the
// document's host (ui/msw/quiet_page_host_msw.h) and the ambient properties,
// and the sink of the control's events. The control may hold on to them for
// as long as it likes; Detach cuts them loose from the window that hosts the
// control.

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>
#include <windows.h>

#include "ui/msw/browser_events_msw.h"
#include "ui/msw/com_ptr_msw.h"
#include "ui/msw/host_link_msw.h"
#include "ui/msw/page_ui_answers_msw.h"
#include "ui/msw/quiet_page_host_msw.h"

namespace vorlindy {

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

// An IDispatch called by member number only: it has no type information and
// knows no names.
class DispatchByNumber : public IDispatch {
 public:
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

 protected:
  ~DispatchByNumber() = default;
};

// The client site, in-place site and frame of the control, the host of its
// user interface and of its ambient properties.
class ContainerSite final : public IOleClientSite,
                            public IOleInPlaceSite,
                            public IOleInPlaceFrame,
                            public IDocHostShowUI,
                            public QuietPageHost,
                            public DispatchByNumber,
                            private Counted<ContainerSite> {
 public:
  ContainerSite(HostLink& host, bool silent)
      : QuietPageHost(silent), host_(&host), silent_(silent) {}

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
    } else if (void* answer = InterfaceFor(iid)) {
      *out = answer;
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
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (member != DISPID_AMBIENT_DLCONTROL || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    V_VT(result) = VT_I4;
    V_I4(result) = DownloadControlFlags(silent_);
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
class EventSink final : public DispatchByNumber, private Counted<EventSink> {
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
  HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    if (host_ != nullptr && params != nullptr) DeliverBrowserEvent(event, *params, *host_);
    return S_OK;
  }

 private:
  friend class Counted<EventSink>;
  ~EventSink() = default;

  HostLink* host_;  // the window, until Detach
};

}  // namespace vorlindy

#pragma once
// The container's answers to what the page's document asks of its host: no
// context menu, none of the document's dialogs (find, print, properties, a
// script error when silent), no certificate prompt and no download. A part of
// the client site (ui/msw/browser_sites_msw.h), which gives it its IUnknown.

#include <docobj.h>
#include <downloadmgr.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <urlmon.h>
#include <windows.h>

#include "ui/msw/page_ui_answers_msw.h"

namespace vorlindy {

class QuietPageHost : public IDocHostUIHandler,
                      public IOleCommandTarget,
                      public IServiceProvider,
                      public IHttpSecurity,
                      public IDownloadManager {
 public:
  explicit QuietPageHost(bool silent) : silent_(silent) {}

  // This object's interface for iid, or nullptr; takes no reference.
  void* InterfaceFor(REFIID iid) {
    if (IsEqualIID(iid, IID_IDocHostUIHandler)) return static_cast<IDocHostUIHandler*>(this);
    if (IsEqualIID(iid, IID_IOleCommandTarget)) return static_cast<IOleCommandTarget*>(this);
    if (IsEqualIID(iid, IID_IServiceProvider)) return static_cast<IServiceProvider*>(this);
    if (IsEqualIID(iid, IID_IHttpSecurity)) return static_cast<IHttpSecurity*>(this);
    if (IsEqualIID(iid, IID_IWindowForBindingUI)) return static_cast<IWindowForBindingUI*>(this);
    if (IsEqualIID(iid, __uuidof(IDownloadManager))) return static_cast<IDownloadManager*>(this);
    return nullptr;
  }

  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
    return S_OK;  // shown by the host: none
  }
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
    if (info == nullptr) return E_POINTER;
    info->dwFlags = HostUiFlags(info->dwFlags);
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                   IOleInPlaceFrame*, IOleInPlaceUIWindow*) override {
    return S_OK;  // no menus or tool bars to merge
  }
  HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) override {
    return S_OK;
  }
  // The page's keys stay the page's: the document handles them itself.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override {
    return S_FALSE;
  }
  // The control's settings are the system's; the program keeps none.
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
    if (key != nullptr) *key = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** target) override {
    if (target != nullptr) *target = nullptr;
    return E_NOTIMPL;
  }
  // A page's window.external is null.
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override {
    if (external != nullptr) *external = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* url) override {
    if (url != nullptr) *url = nullptr;
    return S_FALSE;  // the address as it is
  }
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** filtered) override {
    if (filtered != nullptr) *filtered = nullptr;
    return S_FALSE;
  }

  // IOleCommandTarget: the document asks before it shows a window of its own.
  HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                                        OLECMDTEXT*) override {
    if (commands == nullptr) return E_POINTER;
    if (group == nullptr || !IsEqualGUID(*group, kDocHostCommandGroup)) {
      return OLECMDERR_E_UNKNOWNGROUP;
    }
    for (ULONG i = 0; i < count; ++i)
      commands[i].cmdf = CommandState(group, commands[i].cmdID, silent_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD command, DWORD, VARIANT*,
                                 VARIANT* out) override {
    return AnswerCommand(group, command, silent_, out);
  }

  // IServiceProvider: the certificate problems of a secure page and the
  // downloads are the host's; every other service is the control's own.
  HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    IUnknown* answer = nullptr;
    if (IsEqualGUID(service, IID_IHttpSecurity)) {
      answer = static_cast<IHttpSecurity*>(this);
    } else if (IsEqualGUID(service, __uuidof(IDownloadManager))) {  // SID_SDownloadManager
      answer = static_cast<IDownloadManager*>(this);
    } else {
      return E_NOINTERFACE;
    }
    return answer->QueryInterface(iid, out);
  }

  // IWindowForBindingUI and IHttpSecurity: no window to ask anyone in, and
  // no page whose certificate fails is shown.
  HRESULT STDMETHODCALLTYPE GetWindow(REFGUID, HWND* window) override {
    if (window != nullptr) *window = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OnSecurityProblem(DWORD problem) override {
    return AnswerSecurityProblem(problem);
  }

  // IDownloadManager: a file the control would save is taken over and
  // dropped: nothing is fetched, nothing written, nothing asked.
  HRESULT STDMETHODCALLTYPE Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR,
                                     LPCOLESTR, UINT) override {
    return S_OK;
  }

 protected:
  ~QuietPageHost() = default;

 private:
  bool silent_;
};

}  // namespace vorlindy

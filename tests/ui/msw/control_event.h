#pragma once
// The WebBrowser control's side of the container's COM objects, for their
// tests: events built as the control sends them (VARIANTARGs last first, by
// reference where the event declares a pointer) and a host that records what
// reaches it.

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "ui/msw/host_link_msw.h"

namespace vorlindy::testing {

// An IDispatch that stands for a browser object (the control, or a frame in
// its page); it lives on the test's stack, so its count is not its life.
class FakeBrowserObject final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  ULONG references = 0;  // taken and not given back
};

struct SentEvent {
  PageEvent event;
  std::wstring url;
  bool operator==(const SentEvent&) const = default;
};

// The window's side: the control is page; every page event is recorded.
class RecordingHost final : public HostLink {
 public:
  explicit RecordingHost(IDispatch& page) : page_(&page) {}

  HWND Handle() const override { return GetDesktopWindow(); }
  RECT Area() const override { return RECT{0, 0, 425, 200}; }
  void OnPlaceChanged(const RECT& place) override { places.push_back(place); }
  bool IsPage(IDispatch* frame) const override { return frame == page_; }
  void OnPageEvent(PageEvent event, const std::wstring& url) override {
    sent.push_back({event, url});
  }

  std::vector<SentEvent> sent;
  std::vector<RECT> places;

 private:
  IDispatch* page_;
};

// One event's arguments, added in their declared order.
class ControlEvent {
 public:
  ControlEvent() = default;
  ControlEvent(const ControlEvent&) = delete;
  ControlEvent& operator=(const ControlEvent&) = delete;
  ~ControlEvent() {
    for (VARIANT& value : arguments_) VariantClear(&value);
    for (VARIANT& value : referenced_) VariantClear(&value);
  }

  // IDispatch* pDisp: by value.
  ControlEvent& Object(IDispatch* object) {
    VARIANT& value = Add();
    V_VT(&value) = VT_DISPATCH;
    V_DISPATCH(&value) = object;
    if (object != nullptr) object->AddRef();  // cleared with the argument
    return *this;
  }
  // VARIANT* URL, TargetFrameName, Flags...: by reference to a VARIANT.
  ControlEvent& TextRef(const wchar_t* text) {
    VARIANT& target = Referenced();
    V_VT(&target) = VT_BSTR;
    V_BSTR(&target) = SysAllocString(text);
    return VariantRef(target);
  }
  ControlEvent& NumberRef(long number) {
    VARIANT& target = Referenced();
    V_VT(&target) = VT_I4;
    V_I4(&target) = number;
    return VariantRef(target);
  }
  ControlEvent& EmptyRef() { return VariantRef(Referenced()); }
  // BSTR and VARIANT_BOOL by value.
  ControlEvent& Text(const wchar_t* text) {
    VARIANT& value = Add();
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = SysAllocString(text);
    return *this;
  }
  ControlEvent& Flag(bool flag) {
    VARIANT& value = Add();
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
  }
  ControlEvent& Number(long number) {
    VARIANT& value = Add();
    V_VT(&value) = VT_I4;
    V_I4(&value) = number;
    return *this;
  }
  // VARIANT_BOOL* Cancel: by reference to cancel.
  ControlEvent& Cancel() {
    VARIANT& value = Add();
    V_VT(&value) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&value) = &cancel;
    return *this;
  }
  // The same, inside a VARIANT by reference.
  ControlEvent& CancelInVariant() {
    VARIANT& target = Referenced();
    V_VT(&target) = VT_BOOL;
    V_BOOL(&target) = VARIANT_FALSE;
    cancel_variant_ = &target;
    return VariantRef(target);
  }
  // IDispatch** ppDisp: the new window's place.
  ControlEvent& ObjectRef() {
    VARIANT& value = Add();
    V_VT(&value) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&value) = &new_window_;
    return *this;
  }

  // The arguments as the control passes them: the last one first.
  DISPPARAMS& Params() {
    reversed_.assign(arguments_.rbegin(), arguments_.rend());
    params_.rgvarg = reversed_.empty() ? nullptr : reversed_.data();
    params_.cArgs = static_cast<UINT>(reversed_.size());
    params_.rgdispidNamedArgs = nullptr;
    params_.cNamedArgs = 0;
    return params_;
  }

  bool Cancelled() const {
    if (cancel_variant_ != nullptr) return V_BOOL(cancel_variant_) != VARIANT_FALSE;
    return cancel != VARIANT_FALSE;
  }

  VARIANT_BOOL cancel = VARIANT_FALSE;

 private:
  VARIANT& Add() {
    VARIANT& value = arguments_.emplace_back();
    VariantInit(&value);
    return value;
  }
  VARIANT& Referenced() {
    VARIANT& value = referenced_.emplace_back();
    VariantInit(&value);
    return value;
  }
  ControlEvent& VariantRef(VARIANT& target) {
    VARIANT& value = Add();
    V_VT(&value) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&value) = &target;
    return *this;
  }

  std::deque<VARIANT> arguments_;   // in declared order; a deque keeps their places
  std::deque<VARIANT> referenced_;  // what the by-reference arguments point at
  std::vector<VARIANT> reversed_;   // shallow copies, owned by arguments_
  DISPPARAMS params_{};
  VARIANT* cancel_variant_ = nullptr;
  IDispatch* new_window_ = nullptr;
};

}  // namespace vorlindy::testing

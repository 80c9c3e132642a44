#pragma once
// The values the WebBrowser control passes with its events: VARIANT
// arguments by value or by reference, read and answered.

#include <oleauto.h>
#include <windows.h>

#include <string>

namespace vorlindy {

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
inline const VARIANT& ValueOf(const VARIANT& argument) {
  if (V_VT(&argument) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&argument) != nullptr) {
    return *V_VARIANTREF(&argument);
  }
  return argument;
}

inline bool IsText(const VARIANT& argument) { return V_VT(&ValueOf(argument)) == VT_BSTR; }

inline std::wstring TextOf(const VARIANT& argument) {
  const VARIANT& value = ValueOf(argument);
  if (V_VT(&value) != VT_BSTR || V_BSTR(&value) == nullptr) return {};
  return std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value)));
}

inline IDispatch* DispatchOf(const VARIANT& argument) {
  const VARIANT& value = ValueOf(argument);
  return V_VT(&value) == VT_DISPATCH ? V_DISPATCH(&value) : nullptr;
}

inline bool FlagOf(const VARIANT& argument) {
  const VARIANT& value = ValueOf(argument);
  if (V_VT(&value) == VT_BOOL) return V_BOOL(&value) != VARIANT_FALSE;
  if (V_VT(&value) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&value) != nullptr) {
    return *V_BOOLREF(&value) != VARIANT_FALSE;
  }
  return false;
}

// Answers a VARIANT_BOOL out argument, a Cancel.
inline void SetFlag(VARIANT& argument, bool flag) {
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

}  // namespace vorlindy

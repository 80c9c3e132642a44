// What a screen reader reads of a window through MSAA, for window_probe: the
// object the window gives for its client area (AccessibleObjectFromWindow,
// which sends it WM_GETOBJECT, or the system's own object when the window
// answers nothing), and its name, role, value and state as one JSON object:
//
//   {"result": "0x........", "name", "role", "value", "state"[, "standard"]}
//
// "result" is AccessibleObjectFromWindow's; without an object the rest is
// null. A name or value the object does not give is null. "standard" holds
// the same fields of the system's own object for the window
// (CreateStdAccessibleObject), what the window would give if it answered
// WM_GETOBJECT with nothing of its own.
//
// The interface's id is __uuidof's: MinGW-w64's liboleacc.a has an
// IID_IAccessible of its own that is no GUID, and which of the two a link
// takes depends on the order of its libraries.
#pragma once

// clang-format off
#include <windows.h>  // first: oleacc.h takes its types from it
#include <oleacc.h>
// clang-format on

#include <cstdio>
#include <string>

#include "window_probe_json.h"

namespace window_probe {

inline std::string AccessibleText(HRESULT result, BSTR text) {
  std::string out = SUCCEEDED(result) && text != nullptr ? Quoted(text) : "null";
  if (text != nullptr) SysFreeString(text);
  return out;
}

inline std::string AccessibleNumber(HRESULT result, VARIANT& value) {
  std::string out = SUCCEEDED(result) && value.vt == VT_I4 ? std::to_string(value.lVal) : "null";
  VariantClear(&value);
  return out;
}

// "name", "role", "value" and "state" of an object itself (CHILDID_SELF).
inline std::string AccessibleFields(IAccessible& object) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  // Each call before its result is read: the order in which a function's
  // arguments are evaluated is not fixed.
  BSTR name = nullptr;
  const HRESULT named = object.get_accName(self, &name);
  VARIANT role;
  VariantInit(&role);
  const HRESULT roled = object.get_accRole(self, &role);
  BSTR value = nullptr;
  const HRESULT valued = object.get_accValue(self, &value);
  VARIANT state;
  VariantInit(&state);
  const HRESULT stated = object.get_accState(self, &state);
  return "\"name\":" + AccessibleText(named, name) + ",\"role\":" + AccessibleNumber(roled, role) +
         ",\"value\":" + AccessibleText(valued, value) +
         ",\"state\":" + AccessibleNumber(stated, state);
}

// The object a screen reader gets for the window; with `standard`, also the
// system's own object for it ("standard": the same fields), what the window
// would give if it answered WM_GETOBJECT with nothing of its own.
inline std::string DescribeAccessible(HWND window, bool standard) {
  IAccessible* object = nullptr;
  const HRESULT result =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  std::string out = std::string("{\"result\":\"") + code + "\",";
  if (SUCCEEDED(result) && object != nullptr) {
    out += AccessibleFields(*object);
    object->Release();
  } else {
    out += "\"name\":null,\"role\":null,\"value\":null,\"state\":null";
  }
  if (standard) {
    IAccessible* system = nullptr;
    if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&system))) &&
        system != nullptr) {
      out += ",\"standard\":{" + AccessibleFields(*system) + "}";
      system->Release();
    } else {
      out += ",\"standard\":null";
    }
  }
  return out + "}";
}

}  // namespace window_probe

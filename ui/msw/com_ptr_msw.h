#pragma once
// An owning reference to a COM object: released when the owner goes, moved
// but never copied by accident. Copying takes a reference of its own.

#include <unknwn.h>

#include <utility>

namespace vorlindy {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a reference of its own to object.
  explicit ComPtr(Interface* object) : object_(object) {
    if (object_ != nullptr) object_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller owns (a fresh object's first one).
  static ComPtr Adopt(Interface* object) {
    ComPtr owner;
    owner.object_ = object;
    return owner;
  }

  void Reset() {
    if (Interface* object = std::exchange(object_, nullptr)) object->Release();
  }

  // For a call that hands back a new reference through an out parameter:
  // drops the one held and gives the place to fill.
  Interface** Receive() {
    Reset();
    return &object_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  // The same object through another of its interfaces; empty when it has none.
  template <typename Other>
  ComPtr<Other> As(REFIID iid) const {
    ComPtr<Other> other;
    if (object_ != nullptr) object_->QueryInterface(iid, other.ReceiveVoid());
    return other;
  }

  Interface* Get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace vorlindy

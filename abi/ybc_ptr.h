// Caller-side helpers: an RAII interface pointer and a status check that throws.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "ybc_interface.h"

namespace ybc {

class FrameworkError : public std::runtime_error {
 public:
  explicit FrameworkError(YBCResult status)
      : std::runtime_error("framework call failed with status " + std::to_string(uint32_t(status))), FStatus(status) {}
  YBCResult Status() const { return FStatus; }

 private:
  YBCResult FStatus;
};

inline void Check(YBCResult status) {
  if (status < 0) throw FrameworkError(status);
}

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference.
  explicit ComPtr(T* p) : FPtr(p) {
    if (FPtr) FPtr->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.FPtr) {}
  ComPtr(ComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(FPtr, other.FPtr);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference that is already counted (an out parameter or a direct result).
  static ComPtr Attach(T* p) {
    ComPtr result;
    result.FPtr = p;
    return result;
  }
  void Reset() {
    if (FPtr) std::exchange(FPtr, nullptr)->Release();
  }
  T* Detach() { return std::exchange(FPtr, nullptr); }
  // For out parameters: releases the current reference and hands out the slot.
  T** Out() {
    Reset();
    return &FPtr;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

  T* Get() const { return FPtr; }
  T* operator->() const { return FPtr; }
  T& operator*() const { return *FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }
  bool operator==(const ComPtr& other) const { return FPtr == other.FPtr; }

  // QueryInterface for U; an empty pointer when unsupported.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    if (FPtr) FPtr->QueryInterface(IID<U>, result.OutVoid());
    return result;
  }
  // QueryInterface for U; throws when unsupported.
  template <class U>
  ComPtr<U> Query() const {
    if (!FPtr) throw FrameworkError(YBC_E_NOINTERFACE);
    ComPtr<U> result;
    Check(FPtr->QueryInterface(IID<U>, result.OutVoid()));
    return result;
  }

 private:
  T* FPtr = nullptr;
};

// Creates an object with new and returns its first reference.
template <class T, class I = T, class... Args>
ComPtr<I> MakeObject(Args&&... args) {
  return ComPtr<I>(static_cast<I*>(new T(std::forward<Args>(args)...)));
}

}  // namespace ybc

// Reference-counted base for objects that implement framework interfaces, on either side.
#pragma once

#include <atomic>
#include <exception>
#include <new>

#include "ybc_interface.h"

namespace ybc {

template <class Intf, class... Rest>
struct FirstOf {
  using Type = Intf;
};

}  // namespace ybc

// The reference count is 0 after construction; the object is destroyed when Release brings
// it back to 0. QueryInterface answers IYBCInterface and every interface listed.
template <class... Intfs>
class TYBCInterfacedObject : public Intfs... {
 public:
  TYBCInterfacedObject() = default;
  TYBCInterfacedObject(const TYBCInterfacedObject&) = delete;
  TYBCInterfacedObject& operator=(const TYBCInterfacedObject&) = delete;
  virtual ~TYBCInterfacedObject() = default;

  YBCResult YBC_CALL QueryInterface(const YBCGuid& iid, void** object) override {
    if (object == nullptr) return YBC_E_UNEXPECTED;
    *object = nullptr;
    if (iid == ybc::IID<IYBCInterface>) {
      *object = static_cast<IYBCInterface*>(static_cast<typename ybc::FirstOf<Intfs...>::Type*>(this));
    } else {
      (void)((iid == ybc::IID<Intfs> ? (*object = static_cast<Intfs*>(this), true) : false) || ...);
      if (*object == nullptr) *object = QueryExtra(iid);
    }
    if (*object == nullptr) return YBC_E_NOINTERFACE;
    AddRef();
    return YBC_S_OK;
  }
  uint32_t YBC_CALL AddRef() override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t YBC_CALL Release() override {
    const uint32_t count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }

  uint32_t RefCount() const { return FRefCount.load(); }
  // The object's root interface (the first interface listed).
  IYBCInterface* Root() { return static_cast<typename ybc::FirstOf<Intfs...>::Type*>(this); }

 protected:
  // Further identifiers a class answers (for example a second identifier of the same table).
  virtual void* QueryExtra(const YBCGuid&) { return nullptr; }

 private:
  std::atomic<uint32_t> FRefCount{0};
};

namespace ybc {

// Runs an interface operation: exceptions never cross the boundary.
template <class F>
YBCResult Guard(F&& body) noexcept {
  try {
    body();
    return YBC_S_OK;
  } catch (...) {
    return YBC_E_UNEXPECTED;
  }
}

}  // namespace ybc

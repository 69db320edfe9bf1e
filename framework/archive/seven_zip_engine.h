// The 7-Zip engine library loaded at run time, and the base of the objects we hand to it.
#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "archive/seven_zip_abi.h"
#include "platform/shared_library.h"

// Marks functions that call methods of the engine's own objects: their run-time type
// information is the engine's, which the vptr check of the undefined-behaviour sanitizer
// cannot match with our declarations of the same interfaces.
#define SEVENZIP_ENGINE_CALL __attribute__((no_sanitize("vptr")))

namespace sevenzip {

// Owns one reference to an object the engine made.
template <class T>
class TEnginePtr {
 public:
  explicit TEnginePtr(T* object) : FObject(object) {}
  TEnginePtr(const TEnginePtr&) = delete;
  TEnginePtr& operator=(const TEnginePtr&) = delete;
  TEnginePtr(TEnginePtr&& other) noexcept : FObject(std::exchange(other.FObject, nullptr)) {}
  SEVENZIP_ENGINE_CALL ~TEnginePtr() {
    if (FObject != nullptr) FObject->Release();
  }

  T* operator->() const { return FObject; }
  T& operator*() const { return *FObject; }

 private:
  T* FObject;
};

// One load of the engine library, its names kept to itself (it exports generic names); the
// library stays loaded while the object lives, so every engine object must go first.
class TSevenZipEngine {
 public:
  // Throws std::runtime_error "Error loading library <path>" when the library cannot be
  // loaded, "<path> is not a 7z library" when it lacks the engine's entry points or its
  // interfaces are laid out differently from ours.
  explicit TSevenZipEngine(const std::string& path);
  TSevenZipEngine(const TSevenZipEngine&) = delete;
  TSevenZipEngine& operator=(const TSevenZipEngine&) = delete;

  TEnginePtr<IInArchive> CreateInArchive() const;
  TEnginePtr<IOutArchive> CreateOutArchive() const;

  // A string the engine may free (a password, an item path).
  Bstr AllocString(const QString& text) const;
  void ClearVariant(PropVariant* value) const;

 private:
  using CreateObjectFunction = HResult (*)(const YBCGuid* clsid, const YBCGuid* iid, void** object);
  using AllocStringFunction = Bstr (*)(const wchar_t* text, uint32_t length);
  using ClearVariantFunction = HResult (*)(PropVariant* value);
  using ModulePropFunction = HResult (*)(PropId id, PropVariant* value);

  void* Symbol(const char* name) const;
  void CheckLayout(const std::string& path) const;
  template <class I>
  void CheckIid(const std::string& path) const;
  template <class I>
  TEnginePtr<I> Create() const;

  std::unique_ptr<platform::SharedLibrary> FLibrary;
  CreateObjectFunction FCreateObject = nullptr;
  AllocStringFunction FAllocString = nullptr;
  ClearVariantFunction FClearVariant = nullptr;
};

// A property value read from the engine, cleared with the engine's own function.
class TEngineVariant {
 public:
  explicit TEngineVariant(const TSevenZipEngine& engine) : FEngine(engine) {}
  TEngineVariant(const TEngineVariant&) = delete;
  TEngineVariant& operator=(const TEngineVariant&) = delete;
  ~TEngineVariant() { FEngine.ClearVariant(&FValue); }

  PropVariant* operator&() { return &FValue; }
  const PropVariant& Value() const { return FValue; }

 private:
  const TSevenZipEngine& FEngine;
  PropVariant FValue;
};

QString FromEngineString(const wchar_t* text);

// Reference-counted base of our objects that the engine calls: QueryInterface answers
// IUnknown, every interface listed and what QueryExtra adds. Each class catches its own
// exceptions; nothing is thrown into the engine.
template <class... Intfs>
class TEngineObject : public Intfs... {
 public:
  TEngineObject() = default;
  TEngineObject(const TEngineObject&) = delete;
  TEngineObject& operator=(const TEngineObject&) = delete;
  virtual ~TEngineObject() = default;

  HResult QueryInterface(const YBCGuid& iid, void** object) override {
    if (object == nullptr) return kFail;
    *object = nullptr;
    if (iid == kIidUnknown) {
      *object = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      (void)((iid == Iid<Intfs>::Value ? (*object = static_cast<Intfs*>(this), true) : false) || ...);
      if (*object == nullptr) *object = QueryExtra(iid);
    }
    if (*object == nullptr) return kNoInterface;
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override {
    const uint32_t count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }

 protected:
  virtual void* QueryExtra(const YBCGuid&) { return nullptr; }

 private:
  template <class I, class...>
  struct FirstOf {
    using Type = I;
  };
  using First = typename FirstOf<Intfs...>::Type;

  std::atomic<uint32_t> FRefCount{0};
};

}  // namespace sevenzip

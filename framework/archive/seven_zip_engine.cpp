/*
 * Loads the 7-Zip engine library and resolves its object, string and variant entry points. It
 * refuses the library unless its module interface type and exported identifiers match
 * seven_zip_abi.h. Create then asks it for 7z format handlers. Every resolved pointer depends on
 * FLibrary staying loaded, so engine objects must be released before this object.
 */
#include "archive/seven_zip_engine.h"

#include <cstring>
#include <stdexcept>

namespace sevenzip {

namespace {

// Module property 0: the interface type; 0 means IUnknown without a virtual destructor.
constexpr PropId kModuleInterfaceType = 0;

}  // namespace

TSevenZipEngine::TSevenZipEngine(const std::string& path) : FLibrary(platform::LoadSharedLibrary(path)) {
  if (FLibrary == nullptr) throw std::runtime_error("Error loading library " + path);
  FCreateObject = reinterpret_cast<CreateObjectFunction>(Symbol("CreateObject"));
  FAllocString = reinterpret_cast<AllocStringFunction>(Symbol("SysAllocStringLen"));
  FClearVariant = reinterpret_cast<ClearVariantFunction>(Symbol("VariantClear"));
  // All three entry points are required; a library lacking any of them is refused before the
  // layout check.
  if (FCreateObject == nullptr || FAllocString == nullptr || FClearVariant == nullptr) {
    throw std::runtime_error(path + " is not a 7z library");
  }
  CheckLayout(path);
}

void* TSevenZipEngine::Symbol(const char* name) const { return FLibrary->Symbol(name); }

template <class I>
void TSevenZipEngine::CheckIid(const std::string& path) const {
  const void* exported = Symbol(Iid<I>::Exported);
  // An identifier the library does not export is accepted, and only one that is exported with
  // different bytes refuses the library.
  if (exported != nullptr && std::memcmp(exported, &Iid<I>::Value, sizeof(YBCGuid)) != 0) {
    throw std::runtime_error(path + " is not a 7z library");
  }
}

// Engines whose IUnknown has destructor slots, or whose identifiers differ from ours,
// would be called through the wrong slots: they are refused before any object is made.
void TSevenZipEngine::CheckLayout(const std::string& path) const {
  const auto moduleProp = reinterpret_cast<ModulePropFunction>(Symbol("GetModuleProp"));
  if (moduleProp == nullptr) throw std::runtime_error(path + " is not a 7z library");
  PropVariant type;
  // The property must be a 32-bit unsigned value equal to 0, meaning IUnknown without destructor
  // slots. Any other type or value, or a failing call, refuses the library.
  if (moduleProp(kModuleInterfaceType, &type) != kOk || type.Vt != kVtUi4 || type.UInt32 != 0) {
    throw std::runtime_error(path + " is not a 7z library");
  }
  CheckIid<IProgress>(path);
  CheckIid<ISequentialInStream>(path);
  CheckIid<ISequentialOutStream>(path);
  CheckIid<IInStream>(path);
  CheckIid<IOutStream>(path);
  CheckIid<ICryptoGetTextPassword>(path);
  CheckIid<ICryptoGetTextPassword2>(path);
  CheckIid<IArchiveOpenCallback>(path);
  CheckIid<IArchiveExtractCallback>(path);
  CheckIid<IInArchive>(path);
  CheckIid<IArchiveUpdateCallback>(path);
  CheckIid<IOutArchive>(path);
}

template <class I>
TEnginePtr<I> TSevenZipEngine::Create() const {
  void* object = nullptr;
  // A failed status or a null object both count as the engine lacking the handler for the
  // requested interface.
  if (FCreateObject(&kClsid7z, &Iid<I>::Value, &object) != kOk || object == nullptr) {
    throw std::runtime_error("the 7z engine has no 7z format handler");
  }
  // Takes over the reference CreateObject returned, released by TEnginePtr.
  return TEnginePtr<I>(static_cast<I*>(object));
}

TEnginePtr<IInArchive> TSevenZipEngine::CreateInArchive() const { return Create<IInArchive>(); }

TEnginePtr<IOutArchive> TSevenZipEngine::CreateOutArchive() const { return Create<IOutArchive>(); }

Bstr TSevenZipEngine::AllocString(const QString& text) const {
  const std::wstring wide = text.toStdWString();
  // The length is passed explicitly, so an embedded zero character does not cut the string short.
  // A null result is reported as std::bad_alloc.
  Bstr result = FAllocString(wide.c_str(), uint32_t(wide.size()));
  if (result == nullptr) throw std::bad_alloc();
  return result;
}

void TSevenZipEngine::ClearVariant(PropVariant* value) const { FClearVariant(value); }

// A null engine string becomes an empty QString.
QString FromEngineString(const wchar_t* text) { return text == nullptr ? QString() : QString::fromWCharArray(text); }

}  // namespace sevenzip

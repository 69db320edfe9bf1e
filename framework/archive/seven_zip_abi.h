// The 7-Zip engine's interfaces as the engine library lays them out on this platform:
// QueryInterface, AddRef and Release in slots 0-2 and no destructor slots (the engine's
// module property 0 says so, and the engine loader checks it), 32-bit status results,
// strings as wchar_t (UTF-32) allocated and freed by the engine's own exports.
#pragma once

#include <cstdint>

#include "abi/ybc_types.h"

namespace sevenzip {

using HResult = int32_t;
using PropId = uint32_t;
using Bstr = wchar_t*;

constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kAbort = HResult(0x80004004u);
constexpr HResult kFail = HResult(0x80004005u);
constexpr HResult kNoInterface = HResult(0x80004002u);

// Property value, 16 bytes: a type tag, three reserved words and an 8-byte value.
enum VarType : uint16_t {
  kVtEmpty = 0,
  kVtBstr = 8,
  kVtBool = 11,
  kVtUi4 = 19,
  kVtUi8 = 21,
  kVtFileTime = 64,
};

struct FileTimeParts {
  uint32_t Low;
  uint32_t High;
};

struct PropVariant {
  uint16_t Vt = kVtEmpty;
  uint16_t Reserved1 = 0;
  uint16_t Reserved2 = 0;
  uint16_t Reserved3 = 0;
  union {
    uint32_t UInt32;
    uint64_t UInt64;
    int16_t Bool;  // -1 true, 0 false
    Bstr String;
    FileTimeParts FileTime;
  };
};
static_assert(sizeof(PropVariant) == 16 && alignof(PropVariant) == 8);

// Item property identifiers.
enum : PropId {
  kpidPath = 3,
  kpidIsDir = 6,
  kpidSize = 7,
  kpidAttrib = 9,
  kpidMTime = 12,
  kpidIsAnti = 21,
  kpidPosixAttrib = 53,
};

// Attribute bits: the high 16 bits hold the POSIX mode when the extension bit is set.
constexpr uint32_t kAttribDirectory = 0x10;
constexpr uint32_t kAttribArchive = 0x20;
constexpr uint32_t kAttribUnixExtension = 0x8000;
// The type bits of a stored POSIX mode, and the type of a symbolic link.
constexpr uint32_t kPosixTypeMask = 0170000;
constexpr uint32_t kPosixTypeLink = 0120000;

// Extraction: ask modes and operation results.
constexpr int32_t kAskExtract = 0;
constexpr int32_t kOperationOk = 0;

// The engine's identifiers: {23170F69-40C1-278A-0000-00gg00ii0000} for interface ii of group gg.
constexpr YBCGuid EngineIid(uint8_t group, uint8_t id) {
  return YBCGuid{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, group, 0, id, 0, 0}};
}
// The 7z format handler.
constexpr YBCGuid kClsid7z{0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
constexpr YBCGuid kIidUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

template <class I>
struct Iid;

struct IUnknown {
  virtual HResult QueryInterface(const YBCGuid& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IProgress : IUnknown {
  virtual HResult SetTotal(uint64_t total) = 0;
  virtual HResult SetCompleted(const uint64_t* completed) = 0;
};

struct ISequentialInStream : IUnknown {
  virtual HResult Read(void* data, uint32_t size, uint32_t* processed) = 0;
};

struct ISequentialOutStream : IUnknown {
  virtual HResult Write(const void* data, uint32_t size, uint32_t* processed) = 0;
};

struct IInStream : ISequentialInStream {
  virtual HResult Seek(int64_t offset, uint32_t origin, uint64_t* position) = 0;
};

struct IOutStream : ISequentialOutStream {
  virtual HResult Seek(int64_t offset, uint32_t origin, uint64_t* position) = 0;
  virtual HResult SetSize(uint64_t size) = 0;
};

struct ICryptoGetTextPassword : IUnknown {
  virtual HResult CryptoGetTextPassword(Bstr* password) = 0;
};

struct ICryptoGetTextPassword2 : IUnknown {
  virtual HResult CryptoGetTextPassword2(int32_t* defined, Bstr* password) = 0;
};

struct IArchiveOpenCallback : IUnknown {
  virtual HResult SetTotal(const uint64_t* files, const uint64_t* bytes) = 0;
  virtual HResult SetCompleted(const uint64_t* files, const uint64_t* bytes) = 0;
};

struct IArchiveExtractCallback : IProgress {
  virtual HResult GetStream(uint32_t index, ISequentialOutStream** stream, int32_t askMode) = 0;
  virtual HResult PrepareOperation(int32_t askMode) = 0;
  virtual HResult SetOperationResult(int32_t result) = 0;
};

struct IInArchive : IUnknown {
  virtual HResult Open(IInStream* stream, const uint64_t* maxCheckStart, IArchiveOpenCallback* callback) = 0;
  virtual HResult Close() = 0;
  virtual HResult GetNumberOfItems(uint32_t* count) = 0;
  virtual HResult GetProperty(uint32_t index, PropId id, PropVariant* value) = 0;
  virtual HResult Extract(const uint32_t* indices, uint32_t count, int32_t testMode,
                          IArchiveExtractCallback* callback) = 0;
  virtual HResult GetArchiveProperty(PropId id, PropVariant* value) = 0;
  virtual HResult GetNumberOfProperties(uint32_t* count) = 0;
  virtual HResult GetPropertyInfo(uint32_t index, Bstr* name, PropId* id, uint16_t* type) = 0;
  virtual HResult GetNumberOfArchiveProperties(uint32_t* count) = 0;
  virtual HResult GetArchivePropertyInfo(uint32_t index, Bstr* name, PropId* id, uint16_t* type) = 0;
};

struct IArchiveUpdateCallback : IProgress {
  virtual HResult GetUpdateItemInfo(uint32_t index, int32_t* newData, int32_t* newProperties,
                                    uint32_t* indexInArchive) = 0;
  virtual HResult GetProperty(uint32_t index, PropId id, PropVariant* value) = 0;
  virtual HResult GetStream(uint32_t index, ISequentialInStream** stream) = 0;
  virtual HResult SetOperationResult(int32_t result) = 0;
};

struct IOutArchive : IUnknown {
  virtual HResult UpdateItems(ISequentialOutStream* stream, uint32_t count, IArchiveUpdateCallback* callback) = 0;
  virtual HResult GetFileTimeType(uint32_t* type) = 0;
};

#define SEVENZIP_IID(Interface, group, id)                     \
  template <>                                                  \
  struct Iid<Interface> {                                      \
    static constexpr YBCGuid Value = EngineIid(group, id);     \
    static constexpr const char* Exported = "IID_" #Interface; \
  }

SEVENZIP_IID(IProgress, 0x00, 0x05);
SEVENZIP_IID(ISequentialInStream, 0x03, 0x01);
SEVENZIP_IID(ISequentialOutStream, 0x03, 0x02);
SEVENZIP_IID(IInStream, 0x03, 0x03);
SEVENZIP_IID(IOutStream, 0x03, 0x04);
SEVENZIP_IID(ICryptoGetTextPassword, 0x05, 0x10);
SEVENZIP_IID(ICryptoGetTextPassword2, 0x05, 0x11);
SEVENZIP_IID(IArchiveOpenCallback, 0x06, 0x10);
SEVENZIP_IID(IArchiveExtractCallback, 0x06, 0x20);
SEVENZIP_IID(IInArchive, 0x06, 0x60);
SEVENZIP_IID(IArchiveUpdateCallback, 0x06, 0x80);
SEVENZIP_IID(IOutArchive, 0x06, 0xA0);

#undef SEVENZIP_IID

}  // namespace sevenzip

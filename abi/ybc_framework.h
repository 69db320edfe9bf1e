// The framework's interfaces, in slot order, and its single export.
#pragma once

#include "ybc_interface.h"
#include "ybc_stream.h"
#include "ybc_string.h"
#include "ybc_types.h"
#include "ybc_variant.h"

struct IYBCData;
struct IYBCClock;
struct IYBCDatabase;
struct IYBCCallback;
struct IYBCScheduleTask;
// IYBCHtmlDocument is only declared here. Its body is in ybc_html.h, which includes this header,
// so IYBCInternet::SaveWebPage can take a pointer to it without a circular include.
struct IYBCHtmlDocument;

// Value type codes of IYBCData.
enum YBCValueType : int32_t {
  // These are the codes GetValueType and GetValueTypeAt report. The enum is fixed to int32_t so
  // every code fits the int32_t out parameter those methods take.
  YBC_VALUE_BOOLEAN = 1,
  YBC_VALUE_FLOAT = 2,
  YBC_VALUE_INT64 = 3,
  YBC_VALUE_DATA = 4,
  YBC_VALUE_STRING = 5,
  YBC_VALUE_STREAM = 6,
  YBC_VALUE_VARIANT = 7,
};

// Text form codes of IYBCData.
enum YBCDataFormat : int32_t {
  // These are the codes GetFormat reports and SetFormat accepts. Both methods take a plain
  // int32_t, so the declaration itself does not reject a value outside this list.
  YBC_FORMAT_RAW = 1,
  YBC_FORMAT_LIST = 2,
  YBC_FORMAT_JSON = 3,
  YBC_FORMAT_XML = 4,
};

// Kinds of YBCQueryInterface.
enum YBCQueryKind : int32_t {
  // Each value selects one service for YBCQueryInterface. Any kind not listed here is an unknown
  // kind: the call empties *intf and releases what it held.
  YBC_KIND_CONFIG = 1,
  YBC_KIND_CONFIG2 = 2,
  YBC_KIND_INTERNET = 3,
  YBC_KIND_DEBUGGER = 4,
  YBC_KIND_UTILS = 5,
  YBC_KIND_MANAGER = 6,
  YBC_KIND_DATA = 7,
  YBC_KIND_CLOCK = 8,
  YBC_KIND_SEVENZIP = 9,
};

// Most accessors come in pairs: a name-keyed form and an At form keyed by an int32_t index.
// GetCount and GetName(index) let a caller enumerate entries by position and then use either form.
// Slots follow declaration order, so inserting, removing or reordering any method shifts every
// later slot for binaries built against the other side.
struct IYBCData : IYBCInterface {
  virtual YBCResult YBC_CALL GetBoolean(YBCBStr name, YBCBool* value) = 0;
  virtual YBCResult YBC_CALL GetBooleanAt(int32_t index, YBCBool* value) = 0;
  virtual YBCResult YBC_CALL SetBoolean(YBCBStr name, YBCBool value) = 0;
  virtual YBCResult YBC_CALL SetBooleanAt(int32_t index, YBCBool value) = 0;
  virtual YBCResult YBC_CALL GetFloat(YBCBStr name, double* value) = 0;
  virtual YBCResult YBC_CALL GetFloatAt(int32_t index, double* value) = 0;
  virtual YBCResult YBC_CALL SetFloat(YBCBStr name, double value) = 0;
  virtual YBCResult YBC_CALL SetFloatAt(int32_t index, double value) = 0;
  virtual YBCResult YBC_CALL GetInt64(YBCBStr name, int64_t* value) = 0;
  virtual YBCResult YBC_CALL GetInt64At(int32_t index, int64_t* value) = 0;
  virtual YBCResult YBC_CALL SetInt64(YBCBStr name, int64_t value) = 0;
  virtual YBCResult YBC_CALL SetInt64At(int32_t index, int64_t value) = 0;
  // A nested IYBCData comes back as a counted reference. Receive it through
  // ComPtr<IYBCData>::Out(), which takes the reference over without adding a second one.
  virtual YBCResult YBC_CALL GetData(YBCBStr name, IYBCData** value) = 0;
  virtual YBCResult YBC_CALL GetDataAt(int32_t index, IYBCData** value) = 0;
  virtual YBCResult YBC_CALL SetData(YBCBStr name, IYBCData* value) = 0;
  virtual YBCResult YBC_CALL SetDataAt(int32_t index, IYBCData* value) = 0;
  // A string out parameter arrives as an OLE string. Receive it through BStr::Out() so the
  // receiving side frees it. Pass in parameters with BStr::Get(), which the callee must not free.
  virtual YBCResult YBC_CALL GetString(YBCBStr name, YBCBStr* value) = 0;
  virtual YBCResult YBC_CALL GetStringAt(int32_t index, YBCBStr* value) = 0;
  virtual YBCResult YBC_CALL SetString(YBCBStr name, YBCBStr value) = 0;
  virtual YBCResult YBC_CALL SetStringAt(int32_t index, YBCBStr value) = 0;
  // GetStream hands back an IStream, but SetStream and SetStreamAt accept any IYBCInterface. A
  // ybc::MemoryStream, which implements IStream, can be passed to the setters.
  virtual YBCResult YBC_CALL GetStream(YBCBStr name, IStream** value) = 0;
  virtual YBCResult YBC_CALL GetStreamAt(int32_t index, IStream** value) = 0;
  virtual YBCResult YBC_CALL SetStream(YBCBStr name, IYBCInterface* value) = 0;
  virtual YBCResult YBC_CALL SetStreamAt(int32_t index, IYBCInterface* value) = 0;
  virtual YBCResult YBC_CALL GetVariant(YBCBStr name, YBCVariant* value) = 0;
  virtual YBCResult YBC_CALL GetVariantAt(int32_t index, YBCVariant* value) = 0;
  virtual YBCResult YBC_CALL SetVariant(YBCBStr name, const YBCVariant* value) = 0;
  virtual YBCResult YBC_CALL SetVariantAt(int32_t index, const YBCVariant* value) = 0;
  virtual YBCResult YBC_CALL GetText(YBCBStr* text) = 0;
  virtual YBCResult YBC_CALL SetText(YBCBStr text) = 0;
  virtual YBCResult YBC_CALL GetFormat(int32_t* format) = 0;
  virtual YBCResult YBC_CALL SetFormat(int32_t format) = 0;
  // Clear and ClearValues occupy separate slots. Both must stay in this order even where a caller
  // uses only one.
  virtual YBCResult YBC_CALL Clear() = 0;
  virtual YBCResult YBC_CALL ClearValues() = 0;
  virtual YBCResult YBC_CALL GetFormattedText(YBCBStr* text) = 0;
  virtual YBCResult YBC_CALL SetRawText(YBCBStr text) = 0;
  virtual YBCResult YBC_CALL GetName(int32_t index, YBCBStr* name) = 0;
  virtual YBCResult YBC_CALL GetCount(int32_t* count) = 0;
  // The type comes back as a YBCValueType code, which matches the typed getter for the entry. For
  // example, code 5 (YBC_VALUE_STRING) pairs with GetString.
  virtual YBCResult YBC_CALL GetValueType(YBCBStr name, int32_t* type) = 0;
  virtual YBCResult YBC_CALL GetValueTypeAt(int32_t index, int32_t* type) = 0;
  virtual YBCResult YBC_CALL HasNext(YBCBool* value) = 0;
  // GetNext returns a counted reference like the other interface out parameters, so take it with
  // ComPtr<IYBCData>::Out().
  virtual YBCResult YBC_CALL GetNext(IYBCData** next) = 0;
  virtual YBCResult YBC_CALL SetNext(IYBCData* next) = 0;
  virtual YBCResult YBC_CALL ClearNext() = 0;
  virtual YBCResult YBC_CALL InsertNext(IYBCData* next) = 0;
};
// This specialises ybc::IidOf, so ybc::IID<IYBCData> yields this identifier. ComPtr::As,
// ComPtr::Query and TYBCInterfacedObject::QueryInterface all match interfaces through it, so the
// numbers must be identical on both sides.
YBC_DECLARE_IID(IYBCData, 0x140243F2, 0x5EEC, 0x4CFC, 0xA1, 0xE8, 0xD9, 0x21, 0xC5, 0x7F, 0xEC, 0x37);

// The following methods take objects of this type: IYBCManager::SetUpdateCallback and CreateTask,
// IYBCInternet::HttpDownload, SaveWebPage and TrackConnection, and both IYBCSevenZip methods.
// Deriving an implementation from TYBCInterfacedObject<IYBCCallback> supplies the three root
// slots.
struct IYBCCallback : IYBCInterface {
  virtual YBCResult YBC_CALL Notify() = 0;
  virtual YBCResult YBC_CALL GetData(IYBCData** data) = 0;
  virtual YBCResult YBC_CALL SetData(IYBCData* data) = 0;
};
YBC_DECLARE_IID(IYBCCallback, 0x30C4EFA6, 0xA308, 0x4286, 0x90, 0x7B, 0x67, 0xD6, 0xFE, 0x13, 0xC4, 0x47);

// GetCallback returns the pointer itself rather than a status, so wrap it with
// ComPtr<IYBCCallback>::Attach. The ComPtr(T*) constructor would add a second reference that
// nothing releases.
struct IYBCScheduleTask : IYBCInterface {
  // Returns the callback directly, with a reference added.
  virtual IYBCCallback* YBC_CALL GetCallback() = 0;
  virtual YBCResult YBC_CALL GetArmed(YBCBool* armed) = 0;
  virtual YBCResult YBC_CALL SetArmed(YBCBool armed) = 0;
  virtual YBCResult YBC_CALL Stop() = 0;
  virtual YBCResult YBC_CALL Check() = 0;
};
YBC_DECLARE_IID(IYBCScheduleTask, 0x6075BB05, 0x4282, 0x43C1, 0x90, 0x0D, 0xBD, 0x5A, 0x6A, 0xC4, 0x82, 0x31);

// Execute, Query, TableExists and UpdateBlob each return a YBCResult and a YBCBool. ybc::Check
// throws only for negative statuses, so read the flag after checking the status.
struct IYBCDatabase : IYBCInterface {
  virtual YBCResult YBC_CALL GetLastError(int32_t* code) = 0;
  virtual YBCResult YBC_CALL GetLastErrorText(YBCBStr* text) = 0;
  virtual YBCResult YBC_CALL GetLastInsertRowID(int64_t* rowId) = 0;
  virtual YBCResult YBC_CALL GetRowCount(int32_t* count) = 0;
  virtual YBCResult YBC_CALL Execute(YBCBStr sql, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL Query(YBCBStr sql, IYBCData** rows, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL TableExists(YBCBStr name, YBCBool* exists) = 0;
  // The stream argument can be a ybc::MemoryStream built from a byte vector; its position starts
  // at 0.
  virtual YBCResult YBC_CALL UpdateBlob(YBCBStr table, YBCBStr field, YBCBStr condition, IStream* stream,
                                        YBCBool* ok) = 0;
};
YBC_DECLARE_IID(IYBCDatabase, 0xDB711D65, 0x0BE3, 0x423E, 0xBA, 0xEB, 0xE4, 0x6A, 0x6C, 0xE6, 0xEC, 0x99);

// Each Read method takes a default def alongside the out value. The Master variants repeat the
// same signatures, so all sixteen slots must keep this exact order.
struct IYBCConfig : IYBCInterface {
  virtual YBCResult YBC_CALL ReadBool(YBCBStr section, YBCBStr ident, YBCBool def, YBCBool* value) = 0;
  virtual YBCResult YBC_CALL ReadFloat(YBCBStr section, YBCBStr ident, double def, double* value) = 0;
  virtual YBCResult YBC_CALL ReadInteger(YBCBStr section, YBCBStr ident, int64_t def, int64_t* value) = 0;
  virtual YBCResult YBC_CALL ReadString(YBCBStr section, YBCBStr ident, YBCBStr def, YBCBStr* value) = 0;
  virtual YBCResult YBC_CALL ReadMasterBool(YBCBStr section, YBCBStr ident, YBCBool def, YBCBool* value) = 0;
  virtual YBCResult YBC_CALL ReadMasterFloat(YBCBStr section, YBCBStr ident, double def, double* value) = 0;
  virtual YBCResult YBC_CALL ReadMasterInteger(YBCBStr section, YBCBStr ident, int64_t def, int64_t* value) = 0;
  virtual YBCResult YBC_CALL ReadMasterString(YBCBStr section, YBCBStr ident, YBCBStr def, YBCBStr* value) = 0;
  virtual YBCResult YBC_CALL WriteBool(YBCBStr section, YBCBStr ident, YBCBool value) = 0;
  virtual YBCResult YBC_CALL WriteFloat(YBCBStr section, YBCBStr ident, double value) = 0;
  virtual YBCResult YBC_CALL WriteInteger(YBCBStr section, YBCBStr ident, int64_t value) = 0;
  virtual YBCResult YBC_CALL WriteString(YBCBStr section, YBCBStr ident, YBCBStr value) = 0;
  virtual YBCResult YBC_CALL WriteMasterBool(YBCBStr section, YBCBStr ident, YBCBool value) = 0;
  virtual YBCResult YBC_CALL WriteMasterFloat(YBCBStr section, YBCBStr ident, double value) = 0;
  virtual YBCResult YBC_CALL WriteMasterInteger(YBCBStr section, YBCBStr ident, int64_t value) = 0;
  virtual YBCResult YBC_CALL WriteMasterString(YBCBStr section, YBCBStr ident, YBCBStr value) = 0;
};
YBC_DECLARE_IID(IYBCConfig, 0x2BACAF1A, 0x8595, 0x468F, 0xB1, 0x01, 0x43, 0x4B, 0x02, 0x15, 0x35, 0xC5);

// The second identifier the configuration answers; it resolves to the IYBCConfig table.
inline constexpr YBCGuid YBC_IID_CONFIG2{0x23627510, 0xD41C, 0x4D83, {0xAB, 0x5F, 0xC0, 0x07, 0x8C, 0xA0, 0x27, 0x37}};

// All three methods have identical signatures. Swapping two declarations would compile but send
// text to the wrong slot.
struct IYBCDebugger : IYBCInterface {
  virtual YBCResult YBC_CALL WriteDebug(YBCBStr text) = 0;
  virtual YBCResult YBC_CALL WriteLog(YBCBStr text) = 0;
  virtual YBCResult YBC_CALL WriteTrace(YBCBStr text) = 0;
};
YBC_DECLARE_IID(IYBCDebugger, 0xF9000AD3, 0x3BDA, 0x4DC7, 0xB0, 0xEC, 0xD8, 0x68, 0xAC, 0xCB, 0xAD, 0x36);

struct IYBCUtils : IYBCInterface {
  // The region is allocated with the C allocator; free it with YBCFreeRegion.
  virtual YBCResult YBC_CALL CreateRegionFromBitmap(const YBCBitmap* bitmap, YBCColor color, YBCBool inside,
                                                    YBCBool is32Bit, YBCRegion** region) = 0;
  // Both file operations report through a YBCBool in addition to the YBCResult.
  virtual YBCResult YBC_CALL DeleteFolder(YBCBStr path, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL RemoveFile(YBCBStr path, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL GetApplicationFile(YBCBStr* path) = 0;
  // The version comes back as four 16-bit parts plus an ok flag; check the flag before using the
  // parts.
  virtual YBCResult YBC_CALL GetFileVersion(YBCBStr file, uint16_t* major, uint16_t* minor, uint16_t* release,
                                            uint16_t* build, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL GetIEVersion(uint16_t* major) = 0;
  virtual YBCResult YBC_CALL GetDocumentsFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetSystemFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetTempFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetTickDiff(uint32_t start, uint32_t end, uint32_t* elapsed) = 0;
  virtual YBCResult YBC_CALL GetWindowsFolder(YBCBStr* path) = 0;
  // encoding is a plain int32_t; this header declares no codes for it.
  virtual YBCResult YBC_CALL GetTextMD5(YBCBStr text, int32_t encoding, YBCBStr* digest) = 0;
  virtual YBCResult YBC_CALL GetStreamMD5(IStream* stream, YBCBStr* digest) = 0;
  virtual YBCResult YBC_CALL ActivateWindow(YBCHandle window, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL GetParamValue(YBCBStr text, YBCBStr name, YBCBStr* value) = 0;
  virtual YBCResult YBC_CALL GetFieldCount(YBCBStr text, YBCBStr separator, int32_t* count) = 0;
  virtual YBCResult YBC_CALL GetField(YBCBStr text, YBCBStr separator, int32_t index, YBCBStr* field) = 0;
};
YBC_DECLARE_IID(IYBCUtils, 0xDAEF01B2, 0x2A40, 0x4014, 0xAA, 0xBA, 0x94, 0x9B, 0xF5, 0x34, 0x9F, 0x75);

// Every part is a separate uint16_t. GetDateTime and SetDateTime both take year, month, day, hour,
// minute, second and millisecond in that order.
struct IYBCClock : IYBCInterface {
  virtual YBCResult YBC_CALL GetDate(uint16_t* year, uint16_t* month, uint16_t* day) = 0;
  virtual YBCResult YBC_CALL GetDateTime(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* hour,
                                         uint16_t* minute, uint16_t* second, uint16_t* millisecond) = 0;
  virtual YBCResult YBC_CALL GetTime(uint16_t* hour, uint16_t* minute, uint16_t* second, uint16_t* millisecond) = 0;
  virtual YBCResult YBC_CALL SetDate(uint16_t year, uint16_t month, uint16_t day) = 0;
  virtual YBCResult YBC_CALL SetDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                         uint16_t second, uint16_t millisecond) = 0;
  virtual YBCResult YBC_CALL SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond) = 0;
};
YBC_DECLARE_IID(IYBCClock, 0x46E7BF06, 0x42C9, 0x4752, 0xB7, 0xEC, 0xBC, 0x42, 0x4A, 0x47, 0x73, 0x3F);

struct IYBCManager : IYBCInterface {
  // The first three return their value directly (interfaces with a reference added).
  virtual int32_t YBC_CALL GetAppID() = 0;
  // GetClock and GetMasterDatabase carry a reference already. Wrap them with ComPtr::Attach so
  // that reference is released exactly once. GetAppID is a plain integer.
  virtual IYBCClock* YBC_CALL GetClock() = 0;
  virtual IYBCDatabase* YBC_CALL GetMasterDatabase() = 0;
  // The arguments are positional across the boundary. Several YBCBStr and YBCBool parameters sit
  // next to each other and can be swapped without a compile error.
  virtual YBCResult YBC_CALL RegisterApplication(int32_t appId, YBCBStr appName, YBCBool checkRunning,
                                                 YBCBStr windowClass, YBCBStr windowTitle, YBCBool activateRunning,
                                                 YBCBStr cookieUrl, YBCBool* continueStart) = 0;
  virtual YBCResult YBC_CALL SetUpdateCallback(IYBCCallback* callback) = 0;
  // ImportAppDatabase, ResetAppDatabase and OpenAppDatabase each hand back a counted IYBCDatabase
  // through an out parameter. DeleteAppDatabase reports only a flag.
  virtual YBCResult YBC_CALL ImportAppDatabase(YBCBStr sourceFile, IYBCDatabase** database) = 0;
  virtual YBCResult YBC_CALL ResetAppDatabase(IYBCDatabase** database) = 0;
  virtual YBCResult YBC_CALL DeleteAppDatabase(YBCBool* deleted) = 0;
  virtual YBCResult YBC_CALL OpenAppDatabase(IYBCDatabase** database) = 0;
  virtual YBCResult YBC_CALL GetCacheFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetAppFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetDataFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetUpdateFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetSharedDataFolder(YBCBStr* path) = 0;
  virtual YBCResult YBC_CALL GetBaseFolder(YBCBStr* path) = 0;
  // CreateTask returns a counted task built around the callback. AddTask and RemoveTask take a
  // task as an in parameter.
  virtual YBCResult YBC_CALL CreateTask(IYBCCallback* callback, IYBCScheduleTask** task) = 0;
  virtual YBCResult YBC_CALL AddTask(IYBCScheduleTask* task) = 0;
  virtual YBCResult YBC_CALL RemoveTask(IYBCScheduleTask* task) = 0;
};
YBC_DECLARE_IID(IYBCManager, 0x1F7C1BC7, 0x87A5, 0x48A2, 0xB3, 0x0D, 0xD1, 0xB1, 0xD8, 0x49, 0x4C, 0x59);

struct IYBCInternet : IYBCInterface {
  virtual YBCResult YBC_CALL CheckConnection(YBCBStr url, YBCBool* reachable) = 0;
  virtual YBCResult YBC_CALL GetDomainUrl(YBCBStr url, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL GetUrlFileName(YBCBStr url, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL GetUrlPath(YBCBStr url, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL GetSiteUrl(YBCBStr url, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL GetCookie(YBCBStr url, YBCBStr name, YBCBStr* cookie) = 0;
  // HttpGetText returns the body as an OLE string plus an ok flag. HttpDownload takes a
  // caller-supplied IStream, for which ybc::MemoryStream serves, and an optional progress
  // callback.
  virtual YBCResult YBC_CALL HttpGetText(YBCBStr url, YBCBStr* text, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL HttpDownload(YBCBStr url, IStream* target, IYBCCallback* progress, YBCBool* ok) = 0;
  // This takes six uint16_t parts in year-to-second order, with no millisecond, unlike
  // IYBCClock::GetDateTime.
  virtual YBCResult YBC_CALL FormatHttpDate(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                                            uint16_t minute, uint16_t second, YBCBStr* text) = 0;
  virtual YBCResult YBC_CALL HtmlDecode(YBCBStr text, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL HtmlEncode(YBCBStr text, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL UrlDecode(YBCBStr text, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL UrlEncode(YBCBStr text, YBCBStr* result) = 0;
  virtual YBCResult YBC_CALL SameUrl(YBCBStr a, YBCBStr b, YBCBool* same) = 0;
  virtual YBCResult YBC_CALL SaveWebPage(IYBCHtmlDocument* document, IYBCCallback* progress, YBCBool keepLinks,
                                         YBCBStr pageUrl, YBCBStr pageFile, YBCBStr folder, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL SetCookie(YBCBStr url, YBCBStr data, YBCBStr name, YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL TrackConnection(YBCBStr url, YBCBool watch, IYBCCallback* callback) = 0;
  virtual YBCResult YBC_CALL GetLocalFileName(YBCBStr url, YBCBStr folder, YBCBStr* path) = 0;
};
YBC_DECLARE_IID(IYBCInternet, 0xDA1C6876, 0x8976, 0x4E98, 0x9D, 0xFA, 0x78, 0xDB, 0xD5, 0x13, 0x56, 0xE0);

// Both methods take the password as an OLE string. An empty ybc::BStr passes nullptr, which the
// string helpers treat as empty text.
struct IYBCSevenZip : IYBCInterface {
  virtual YBCResult YBC_CALL Compress(YBCBStr archive, YBCBStr source, YBCBStr password, IYBCCallback* callback,
                                      YBCBool* ok) = 0;
  virtual YBCResult YBC_CALL Extract(YBCBStr archive, YBCBStr destination, YBCBStr password, IYBCCallback* callback,
                                     YBCBool* ok) = 0;
};
YBC_DECLARE_IID(IYBCSevenZip, 0xE54FA912, 0x9E7F, 0x4F59, 0xB2, 0x12, 0x04, 0xF5, 0xB1, 0x90, 0x27, 0x4E);

// Program-defined window messages.
constexpr uint32_t YBCM_ACTIVATE = 0x1635;
// The constants must stay distinct. 0x1637 lies between them but is not defined here.
constexpr uint32_t YBCM_POPUPSYSMENU = 0x1636;
constexpr uint32_t YBCM_SYNCHRONIZE = 0x1638;
constexpr uint32_t YBCM_REFRESHMIRROR = 0x1639;
constexpr uint32_t YBCM_CLOSE = 0x163A;

extern "C" {
// Assigns into *intf with reference-counting semantics: the new reference (or nil for an
// unknown kind) replaces and releases the previous content.
#if defined(YBC_BUILDING_FRAMEWORK)
__attribute__((visibility("default")))
#endif
void YBC_CALL YBCQueryInterface(IYBCInterface** intf, int32_t kind);
}

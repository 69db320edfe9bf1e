// A manager that passes every call on to the framework's manager, except where a test asks
// it to answer otherwise; it keeps what the program handed it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"

namespace ybc::test {

// A database that passes every call on and records the statements it ran.
class TRecordingDatabase final : public TYBCInterfacedObject<IYBCDatabase> {
 public:
  // Takes over the inner database reference, and every call goes on to it.
  explicit TRecordingDatabase(ComPtr<IYBCDatabase> inner) : FInner(std::move(inner)) {}

  YBCResult YBC_CALL GetLastError(int32_t* code) override { return FInner->GetLastError(code); }
  YBCResult YBC_CALL GetLastErrorText(YBCBStr* text) override { return FInner->GetLastErrorText(text); }
  YBCResult YBC_CALL GetLastInsertRowID(int64_t* rowId) override { return FInner->GetLastInsertRowID(rowId); }
  YBCResult YBC_CALL GetRowCount(int32_t* count) override { return FInner->GetRowCount(count); }
  // The SQL is recorded before the inner call, so Statements also holds statements that failed.
  YBCResult YBC_CALL Execute(YBCBStr sql, YBCBool* ok) override {
    Statements.push_back(Utf16ToUtf8(YBCStrView(sql)));
    return FInner->Execute(sql, ok);
  }
  YBCResult YBC_CALL Query(YBCBStr sql, IYBCData** rows, YBCBool* ok) override {
    // Queries are recorded in the same list as Execute statements, so their relative order is
    // kept.
    Statements.push_back(Utf16ToUtf8(YBCStrView(sql)));
    return FInner->Query(sql, rows, ok);
  }
  YBCResult YBC_CALL TableExists(YBCBStr name, YBCBool* exists) override { return FInner->TableExists(name, exists); }
  YBCResult YBC_CALL UpdateBlob(YBCBStr table, YBCBStr field, YBCBStr condition, IStream* stream,
                                YBCBool* ok) override {
    return FInner->UpdateBlob(table, field, condition, stream, ok);
  }

  // Statement texts as UTF-8, in call order.
  std::vector<std::string> Statements;

 private:
  ComPtr<IYBCDatabase> FInner;
};

class TForwardingManager final : public TYBCInterfacedObject<IYBCManager> {
 public:
  // Every call not overridden below goes to this inner manager.
  explicit TForwardingManager(ComPtr<IYBCManager> inner) : FInner(std::move(inner)) {}

  // What OpenAppDatabase and ResetAppDatabase answer instead of the framework, when set.
  std::function<YBCResult(IYBCDatabase**)> OpenAnswer;
  // When set, the answer replaces the inner call entirely, but its result still passes through
  // Wrap, so recording also applies to answered databases.
  std::function<YBCResult(IYBCDatabase**)> ResetAnswer;
  // The databases handed out are wrapped in a recorder.
  bool Record = false;
  // Holds only the most recently wrapped database; each later open or reset that is wrapped
  // replaces it.
  ComPtr<TRecordingDatabase> Recorder;
  // Every SetUpdateCallback argument, in order.
  std::vector<ComPtr<IYBCCallback>> UpdateCallbacks;
  // Keeps copies of the strings, so they stay valid after the call's strings are gone. Of the
  // cookie URL, only whether it was empty is kept.
  struct TRegistration {
    int32_t AppId;
    std::u16string AppName;
    YBCBool CheckRunning;
    std::u16string WindowClass, WindowTitle;
    YBCBool ActivateRunning;
    bool CookieEmpty;
  };
  // Empty until RegisterApplication is called; each call overwrites it.
  std::optional<TRegistration> Registration;

  int32_t YBC_CALL GetAppID() override { return FInner->GetAppID(); }
  IYBCClock* YBC_CALL GetClock() override { return FInner->GetClock(); }
  IYBCDatabase* YBC_CALL GetMasterDatabase() override { return FInner->GetMasterDatabase(); }
  // Never reaches the inner manager: it records the arguments and, when the out pointer is given,
  // says start may go on, so no running-instance check happens through this manager.
  YBCResult YBC_CALL RegisterApplication(int32_t appId, YBCBStr appName, YBCBool checkRunning, YBCBStr windowClass,
                                         YBCBStr windowTitle, YBCBool activateRunning, YBCBStr cookieUrl,
                                         YBCBool* continueStart) override {
    Registration = TRegistration{appId,
                                 std::u16string(YBCStrView(appName)),
                                 checkRunning,
                                 std::u16string(YBCStrView(windowClass)),
                                 std::u16string(YBCStrView(windowTitle)),
                                 activateRunning,
                                 YBCSysStringLen(cookieUrl) == 0};
    if (continueStart != nullptr) *continueStart = YBC_TRUE;
    return YBC_S_OK;
  }
  // Not passed on; a null callback is kept as an empty entry, so removals can be seen in order.
  YBCResult YBC_CALL SetUpdateCallback(IYBCCallback* callback) override {
    UpdateCallbacks.emplace_back(callback);
    return YBC_S_OK;
  }
  YBCResult YBC_CALL ImportAppDatabase(YBCBStr sourceFile, IYBCDatabase** database) override {
    return FInner->ImportAppDatabase(sourceFile, database);
  }
  YBCResult YBC_CALL ResetAppDatabase(IYBCDatabase** database) override {
    // The inner reset runs only when no ResetAnswer is set.
    return Wrap(ResetAnswer ? ResetAnswer(database) : FInner->ResetAppDatabase(database), database);
  }
  YBCResult YBC_CALL DeleteAppDatabase(YBCBool* deleted) override { return FInner->DeleteAppDatabase(deleted); }
  YBCResult YBC_CALL OpenAppDatabase(IYBCDatabase** database) override {
    // The inner open runs only when no OpenAnswer is set.
    return Wrap(OpenAnswer ? OpenAnswer(database) : FInner->OpenAppDatabase(database), database);
  }
  YBCResult YBC_CALL GetCacheFolder(YBCBStr* path) override { return FInner->GetCacheFolder(path); }
  YBCResult YBC_CALL GetAppFolder(YBCBStr* path) override { return FInner->GetAppFolder(path); }
  YBCResult YBC_CALL GetDataFolder(YBCBStr* path) override { return FInner->GetDataFolder(path); }
  YBCResult YBC_CALL GetUpdateFolder(YBCBStr* path) override { return FInner->GetUpdateFolder(path); }
  YBCResult YBC_CALL GetSharedDataFolder(YBCBStr* path) override { return FInner->GetSharedDataFolder(path); }
  YBCResult YBC_CALL GetBaseFolder(YBCBStr* path) override { return FInner->GetBaseFolder(path); }
  YBCResult YBC_CALL CreateTask(IYBCCallback* callback, IYBCScheduleTask** task) override {
    return FInner->CreateTask(callback, task);
  }
  YBCResult YBC_CALL AddTask(IYBCScheduleTask* task) override { return FInner->AddTask(task); }
  YBCResult YBC_CALL RemoveTask(IYBCScheduleTask* task) override { return FInner->RemoveTask(task); }

 private:
  // Wraps only when recording is on, the call succeeded and a database came back. The recorder
  // adopts the returned reference, and the caller is handed a reference to the recorder instead.
  YBCResult Wrap(YBCResult status, IYBCDatabase** database) {
    if (Record && status == YBC_S_OK && database != nullptr && *database != nullptr) {
      Recorder = ComPtr<TRecordingDatabase>(new TRecordingDatabase(ComPtr<IYBCDatabase>::Attach(*database)));
      *database = ComPtr<IYBCDatabase>(Recorder.Get()).Detach();
    }
    return status;
  }

  ComPtr<IYBCManager> FInner;
};

}  // namespace ybc::test

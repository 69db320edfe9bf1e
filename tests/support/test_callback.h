// The callback double of framework tests and benchmarks: the data object it is given, a count
// of Notify calls with the threads they ran on and when, an optional action run on each
// Notify, and a switch that makes Notify fail.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"

namespace ybc::test {

class TestCallback final : public TYBCInterfacedObject<IYBCCallback> {
 public:
  // data: from ybc::CreateData() inside the framework, or kind 7 of the loaded library.
  explicit TestCallback(ComPtr<IYBCData> data) : FData(std::move(data)) {}

  // Runs on each Notify, on the thread that calls it.
  std::function<void(IYBCData&)> OnNotify;
  // When set, Notify reports failure.
  std::atomic<bool> FailNotify{false};

  YBCResult YBC_CALL Notify() override {
    {
      std::lock_guard lock(FLock);
      FThreads.push_back(std::this_thread::get_id());
      FTimes.push_back(std::chrono::steady_clock::now());
    }
    if (OnNotify) OnNotify(*FData);
    FCount.fetch_add(1);
    return FailNotify ? YBC_E_UNEXPECTED : YBC_S_OK;
  }
  YBCResult YBC_CALL GetData(IYBCData** data) override {
    *data = ComPtr<IYBCData>(FData).Detach();
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetData(IYBCData* data) override {
    FData = ComPtr<IYBCData>(data);
    return YBC_S_OK;
  }

  IYBCData& Data() { return *FData; }
  int Count() const { return FCount.load(); }
  std::vector<std::thread::id> Threads() {
    std::lock_guard lock(FLock);
    return FThreads;
  }
  std::vector<std::chrono::steady_clock::time_point> Times() {
    std::lock_guard lock(FLock);
    return FTimes;
  }

  int64_t Int64(const char16_t* name) {
    int64_t value = 0;
    Check(FData->GetInt64(BStr(name), &value));
    return value;
  }
  bool Boolean(const char16_t* name) {
    YBCBool value = YBC_FALSE;
    Check(FData->GetBoolean(BStr(name), &value));
    return YBCToBool(value);
  }
  std::u16string String(const char16_t* name) {
    BStr value;
    Check(FData->GetString(BStr(name), value.Out()));
    return value.Str();
  }
  bool Has(std::u16string_view name) {
    int32_t count = 0;
    Check(FData->GetCount(&count));
    for (int32_t i = 0; i < count; ++i) {
      BStr found;
      Check(FData->GetName(i, found.Out()));
      if (found.View() == name) return true;
    }
    return false;
  }

 private:
  ComPtr<IYBCData> FData;
  std::atomic<int> FCount{0};
  std::mutex FLock;
  std::vector<std::thread::id> FThreads;
  std::vector<std::chrono::steady_clock::time_point> FTimes;
};

}  // namespace ybc::test

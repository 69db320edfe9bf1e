// The engine's progress events into a callback's data object: "total" when the event
// carries the total, "progress" otherwise (bytes), each followed by one Notify.
#pragma once

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "platform/mutex.h"

namespace sevenzip {

class TArchiveProgress {
 public:
  // callback may be nil: then nothing is reported.
  explicit TArchiveProgress(IYBCCallback* callback) : FCallback(callback) {}

  void Total(uint64_t total) { Report(u"total", total); }
  void Completed(uint64_t completed) { Report(u"progress", completed); }

 private:
  // The engine is always told to go on, so what the callback answers is not passed back.
  // This engine reports on the calling thread; the lock keeps one report at a time should
  // another build report from a thread of its own.
  void Report(const char16_t* name, uint64_t value) {
    if (FCallback == nullptr) return;
    ybc::TYBCLock lock(FLock);
    ybc::ComPtr<IYBCData> data;
    if (FCallback->GetData(data.Out()) >= 0 && data) data->SetInt64(ybc::BStr(name), int64_t(value));
    FCallback->Notify();
  }

  IYBCCallback* FCallback YBC_PT_GUARDED_BY(FLock);
  ybc::TYBCMutex FLock;
};

}  // namespace sevenzip

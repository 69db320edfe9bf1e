// TYBCDebugger: the log service; WriteLog appends to YBC_LOG of the master database, the
// other two outputs accept their text and discard it (unitYBCDebugger).
#pragma once

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"

namespace ybc {

class TYBCDebugger final : public TYBCInterfacedObject<IYBCDebugger> {
 public:
  explicit TYBCDebugger(ComPtr<IYBCManager> manager);

  YBCResult YBC_CALL WriteDebug(YBCBStr text) override;
  YBCResult YBC_CALL WriteLog(YBCBStr text) override;
  YBCResult YBC_CALL WriteTrace(YBCBStr text) override;

 private:
  ComPtr<IYBCManager> FManager;
};

}  // namespace ybc

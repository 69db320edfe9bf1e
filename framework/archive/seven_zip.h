// The archive object (unitYBCSevenZip): packs files into and unpacks them out of 7z
// archives with the system's 7-Zip engine, loaded for the length of each call.
#pragma once

#include <string>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"

class TYBCSevenZip final : public TYBCInterfacedObject<IYBCSevenZip> {
 public:
  // The engine of the p7zip-full package.
  static constexpr const char* kEnginePath = "/usr/lib/p7zip/7z.so";

  explicit TYBCSevenZip(std::string enginePath = kEnginePath) : FEnginePath(std::move(enginePath)) {}

  // Both report their outcome only through ok: any failure (no engine, an archive that
  // cannot be opened, a wrong password, a write error) gives false with the success status.
  // What was written before a failure stays.
  YBCResult YBC_CALL Compress(YBCBStr archive, YBCBStr source, YBCBStr password, IYBCCallback* callback,
                              YBCBool* ok) override;
  // Items whose path is absolute, names a drive or climbs with "..", and symbolic links,
  // are skipped; nothing is created outside the destination and no link is followed.
  YBCResult YBC_CALL Extract(YBCBStr archive, YBCBStr destination, YBCBStr password, IYBCCallback* callback,
                             YBCBool* ok) override;

 private:
  template <class F>
  YBCResult Run(IYBCCallback* callback, YBCBool* ok, F&& operation);

  std::string FEnginePath;
  // The callback of the call in progress.
  ybc::ComPtr<IYBCCallback> FCallback;
};

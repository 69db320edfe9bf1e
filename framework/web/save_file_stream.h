// A stream whose bytes go to a temporary file beside the named file and replace it only when
// committed: a download that fails or is cut off leaves no half file under the real name,
// and nothing is held in memory however long the body runs.
#pragma once

#include <QSaveFile>
#include <QString>

#include "abi/ybc_object.h"
#include "abi/ybc_stream.h"

namespace ybc {

class TYBCSaveFileStream final : public TYBCInterfacedObject<IStream> {
 public:
  explicit TYBCSaveFileStream(const QString& path);

  // Whether the temporary file could be created; every write fails when it could not.
  bool IsOpen() const { return FFile.isOpen(); }
  // Whether a write or resize failed (a full disk, a file too large).
  bool WriteFailed() const { return FWriteFailed; }
  // Renames the temporary file over the named one; false when that fails. Without it the
  // temporary file is removed when the stream goes.
  bool Commit();

  YBCResult YBC_CALL Read(void* buffer, uint32_t count, uint32_t* read) override;
  YBCResult YBC_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override;
  YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override;
  YBCResult YBC_CALL SetSize(uint64_t size) override;
  YBCResult YBC_CALL GetSize(uint64_t* size) override;

 private:
  QSaveFile FFile;
  bool FWriteFailed = false;
};

}  // namespace ybc

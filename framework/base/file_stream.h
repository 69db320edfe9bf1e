// A stream over a file opened for reading and writing (created or emptied when asked).
#pragma once

#include <memory>
#include <string>

#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "abi/ybc_stream.h"
#include "platform/file.h"

namespace ybc {

class FileStream final : public TYBCInterfacedObject<IStream> {
 public:
  // Throws FrameworkError when the file cannot be opened.
  FileStream(const std::string& path, bool truncate);

  YBCResult YBC_CALL Read(void* buffer, uint32_t count, uint32_t* read) override;
  YBCResult YBC_CALL Write(const void* buffer, uint32_t count, uint32_t* written) override;
  // An unknown origin counts from the start.
  YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override;
  YBCResult YBC_CALL SetSize(uint64_t size) override;
  YBCResult YBC_CALL GetSize(uint64_t* size) override;

 private:
  std::unique_ptr<platform::File> FFile;
};

}  // namespace ybc

// The COM-style stream subset that crosses the boundary.
#pragma once

#include "ybc_interface.h"

enum YBCStreamSeek : uint32_t {
  YBC_STREAM_SEEK_SET = 0,
  YBC_STREAM_SEEK_CUR = 1,
  YBC_STREAM_SEEK_END = 2,
};

struct IStream : IYBCInterface {
  // Reads up to count bytes; *read (may be null) receives how many were read.
  virtual YBCResult YBC_CALL Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual YBCResult YBC_CALL Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  virtual YBCResult YBC_CALL Seek(int64_t move, uint32_t origin, uint64_t* newPosition) = 0;
  virtual YBCResult YBC_CALL SetSize(uint64_t size) = 0;
  virtual YBCResult YBC_CALL GetSize(uint64_t* size) = 0;
};

YBC_DECLARE_IID(IStream, 0x0000000C, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

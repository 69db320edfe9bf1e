// The utilities service (unitYBCUtils): stateless helpers for files and folders, version
// numbers, tick spans, text fields, digests, window activation and window regions.
#pragma once

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"

// Each method runs its work inside ybc::Guard and first clears a result output, so a failed or
// empty call leaves that output cleared; GetFileVersion clears only ok.
class TYBCUtils final : public TYBCInterfacedObject<IYBCUtils> {
 public:
  YBCResult YBC_CALL CreateRegionFromBitmap(const YBCBitmap* bitmap, YBCColor color, YBCBool inside, YBCBool is32Bit,
                                            YBCRegion** region) override;
  // Refuses links and non-folders, stops at the first entry it cannot delete, and still tries to
  // remove the folder itself.
  YBCResult YBC_CALL DeleteFolder(YBCBStr path, YBCBool* ok) override;
  YBCResult YBC_CALL RemoveFile(YBCBStr path, YBCBool* ok) override;
  YBCResult YBC_CALL GetApplicationFile(YBCBStr* path) override;
  // The four numbers are written only when the whole version record is read; otherwise ok stays
  // cleared.
  YBCResult YBC_CALL GetFileVersion(YBCBStr file, uint16_t* major, uint16_t* minor, uint16_t* release, uint16_t* build,
                                    YBCBool* ok) override;
  // Only clears major, so the caller always gets the cleared value.
  YBCResult YBC_CALL GetIEVersion(uint16_t* major) override;
  YBCResult YBC_CALL GetDocumentsFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetSystemFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetTempFolder(YBCBStr* path) override;
  YBCResult YBC_CALL GetTickDiff(uint32_t start, uint32_t end, uint32_t* elapsed) override;
  YBCResult YBC_CALL GetWindowsFolder(YBCBStr* path) override;
  // Encoding 2 hashes the local 8-bit bytes and 3 hashes UTF-8; any other value hashes UTF-16
  // little-endian units, so "A" becomes bytes 0x41 0x00. The digest is upper-case hex.
  YBCResult YBC_CALL GetTextMD5(YBCBStr text, int32_t encoding, YBCBStr* digest) override;
  // Hashes from the start of the stream whatever its position, reads in 4096-byte chunks until the
  // size is reached or a read returns nothing, and puts the position back afterwards.
  YBCResult YBC_CALL GetStreamMD5(IStream* stream, YBCBStr* digest) override;
  YBCResult YBC_CALL ActivateWindow(YBCHandle window, YBCBool* ok) override;
  YBCResult YBC_CALL GetParamValue(YBCBStr text, YBCBStr name, YBCBStr* value) override;
  YBCResult YBC_CALL GetFieldCount(YBCBStr text, YBCBStr separator, int32_t* count) override;
  YBCResult YBC_CALL GetField(YBCBStr text, YBCBStr separator, int32_t index, YBCBStr* field) override;
};

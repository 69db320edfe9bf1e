// TYBCCustomConfig: the typed configuration operations over four text operations that a
// store class provides (unitYBCConfig).
#pragma once

#include <QLocale>
#include <QString>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"

namespace ybc {

class TYBCCustomConfig : public TYBCInterfacedObject<IYBCConfig> {
 public:
  // Doubles are written and read with the decimal separator of this locale.
  explicit TYBCCustomConfig(const QLocale& locale);

  YBCResult YBC_CALL ReadBool(YBCBStr section, YBCBStr ident, YBCBool def, YBCBool* value) override;
  YBCResult YBC_CALL ReadFloat(YBCBStr section, YBCBStr ident, double def, double* value) override;
  YBCResult YBC_CALL ReadInteger(YBCBStr section, YBCBStr ident, int64_t def, int64_t* value) override;
  YBCResult YBC_CALL ReadString(YBCBStr section, YBCBStr ident, YBCBStr def, YBCBStr* value) override;
  YBCResult YBC_CALL ReadMasterBool(YBCBStr section, YBCBStr ident, YBCBool def, YBCBool* value) override;
  YBCResult YBC_CALL ReadMasterFloat(YBCBStr section, YBCBStr ident, double def, double* value) override;
  YBCResult YBC_CALL ReadMasterInteger(YBCBStr section, YBCBStr ident, int64_t def, int64_t* value) override;
  YBCResult YBC_CALL ReadMasterString(YBCBStr section, YBCBStr ident, YBCBStr def, YBCBStr* value) override;
  YBCResult YBC_CALL WriteBool(YBCBStr section, YBCBStr ident, YBCBool value) override;
  YBCResult YBC_CALL WriteFloat(YBCBStr section, YBCBStr ident, double value) override;
  YBCResult YBC_CALL WriteInteger(YBCBStr section, YBCBStr ident, int64_t value) override;
  YBCResult YBC_CALL WriteString(YBCBStr section, YBCBStr ident, YBCBStr value) override;
  YBCResult YBC_CALL WriteMasterBool(YBCBStr section, YBCBStr ident, YBCBool value) override;
  YBCResult YBC_CALL WriteMasterFloat(YBCBStr section, YBCBStr ident, double value) override;
  YBCResult YBC_CALL WriteMasterInteger(YBCBStr section, YBCBStr ident, int64_t value) override;
  YBCResult YBC_CALL WriteMasterString(YBCBStr section, YBCBStr ident, YBCBStr value) override;

 protected:
  // A read of an absent setting stores the default and returns it.
  virtual QString ReadValue(const QString& section, const QString& ident, const QString& def) = 0;
  virtual void WriteValue(const QString& section, const QString& ident, const QString& value) = 0;
  virtual QString ReadMasterValue(const QString& section, const QString& ident, const QString& def) = 0;
  virtual void WriteMasterValue(const QString& section, const QString& ident, const QString& value) = 0;

  // The second identifier resolves to the IYBCConfig table.
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  QString EncodeFloat(double value) const;
  double DecodeFloat(const QString& text) const;

  QLocale FLocale;
};

}  // namespace ybc

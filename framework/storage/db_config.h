// TYBCDBConfig: settings kept as text in the YBC_CONFIG tables of the application database
// (with the master database as fallback) and of the master database, keyed by
// ident + "." + section.
#pragma once

#include "abi/ybc_ptr.h"
#include "storage/custom_config.h"

namespace ybc {

class TYBCDBConfig final : public TYBCCustomConfig {
 public:
  explicit TYBCDBConfig(ComPtr<IYBCManager> manager, const QLocale& locale = QLocale::system());

 protected:
  QString ReadValue(const QString& section, const QString& ident, const QString& def) override;
  void WriteValue(const QString& section, const QString& ident, const QString& value) override;
  QString ReadMasterValue(const QString& section, const QString& ident, const QString& def) override;
  void WriteMasterValue(const QString& section, const QString& ident, const QString& value) override;

 private:
  // A fresh application database connection; reset when none can be opened; nil when even
  // that yields none.
  ComPtr<IYBCDatabase> AppDatabase();
  ComPtr<IYBCDatabase> MasterDatabase();

  ComPtr<IYBCManager> FManager;
};

}  // namespace ybc

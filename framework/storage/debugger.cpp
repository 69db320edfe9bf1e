/*
 * Provides the log service. WriteLog inserts the text into the master database's YBC_LOG with the
 * application ID and SQLite's current UTC time; debug and trace text is accepted and dropped.
 */
#include "storage/debugger.h"

#include <stdexcept>

#include "base/text.h"
#include "storage/sqlite_database.h"

namespace ybc {

using namespace Qt::StringLiterals;

TYBCDebugger::TYBCDebugger(ComPtr<IYBCManager> manager) : FManager(std::move(manager)) {}

YBCResult TYBCDebugger::WriteDebug(YBCBStr) { return YBC_S_OK; }

YBCResult TYBCDebugger::WriteTrace(YBCBStr) { return YBC_S_OK; }

YBCResult TYBCDebugger::WriteLog(YBCBStr text) {
  return Guard([&] {
    const int32_t appId = FManager->GetAppID();
    // A master connection is fetched for each line; without one the call throws instead of
    // writing.
    const auto database = ComPtr<IYBCDatabase>::Attach(FManager->GetMasterDatabase());
    if (!database) throw std::runtime_error("no master database");
    // A row that cannot be written is lost silently.
    database.Query<IBoundStatements>()->ExecuteBound(
        u"insert into YBC_LOG (AppID, LogTime, LogText) values (?, datetime('now'), ?)"_s,
        {int64_t(appId), FromBStr(text)});
  });
}

}  // namespace ybc

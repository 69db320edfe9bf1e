// The loaded library's manager, master database, configuration and log (load steps 5-9).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;

// Returns an empty pointer for a kind the library does not know.
ComPtr<IYBCInterface> Service(int32_t kind) {
  ComPtr<IYBCInterface> object;
  YBCQueryInterface(object.Out(), kind);
  return object;
}

// Built from HOME by the test itself, so the path is compared against one the library did not
// compute.
std::string MasterPath() { return std::string(std::getenv("HOME")) + "/Documents/澄石工作室/Data/Master.db"; }

TEST(LibraryServices, KindsOneAndTwoAreTheSameConfigurationAnsweringBothIdentifiers) {
  auto first = Service(YBC_KIND_CONFIG);
  auto second = Service(YBC_KIND_CONFIG2);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_TRUE(first.As<IYBCConfig>());
  void* other = nullptr;
  // The second configuration identifier is asked for directly; the reference this gives is
  // released at once.
  ASSERT_EQ(first->QueryInterface(YBC_IID_CONFIG2, &other), YBC_S_OK);
  static_cast<IYBCInterface*>(other)->Release();
  EXPECT_FALSE(first.As<IYBCManager>());
  EXPECT_TRUE(Service(YBC_KIND_DEBUGGER).As<IYBCDebugger>());
  EXPECT_TRUE(Service(YBC_KIND_MANAGER).As<IYBCManager>());
}

TEST(LibraryServices, TheMasterDatabaseHasBothTablesInTheSharedDataFolder) {
  auto manager = Service(YBC_KIND_MANAGER).Query<IYBCManager>();
  BStr shared;
  ASSERT_EQ(manager->GetSharedDataFolder(shared.Out()), YBC_S_OK);
  EXPECT_EQ(shared.Utf8() + "Master.db", MasterPath());
  // The master database must contain both tables, whichever of the services created them.
  auto master = ComPtr<IYBCDatabase>::Attach(manager->GetMasterDatabase());
  ASSERT_TRUE(master);
  for (const char16_t* table : {u"YBC_CONFIG", u"YBC_LOG"}) {
    YBCBool exists = YBC_FALSE;
    ASSERT_EQ(master->TableExists(BStr(table), &exists), YBC_S_OK);
    EXPECT_TRUE(YBCToBool(exists));
  }
  auto clock = ComPtr<IYBCClock>::Attach(manager->GetClock());
  EXPECT_TRUE(clock) << "the shared clock";
}

TEST(LibraryServices, ConfigurationAndLogReachTheMasterDatabaseFile) {
  auto config = Service(YBC_KIND_CONFIG).Query<IYBCConfig>();
  ASSERT_EQ(config->WriteMasterString(BStr(u"s"), BStr(u"k"), BStr(u"v")), YBC_S_OK);
  auto log = Service(YBC_KIND_DEBUGGER).Query<IYBCDebugger>();
  ASSERT_EQ(log->WriteLog(BStr(u"line")), YBC_S_OK);
  sqlite3* raw = nullptr;
  // A separate read-only connection outside the library, so the checks see what actually reached
  // the file on disk.
  ASSERT_EQ(sqlite3_open_v2(MasterPath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Returns the first column of the first row as text, or an empty string when preparing fails or
  // no row comes back; sqlite3_finalize accepts a null statement.
  const auto scalar = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
  };
  // AppID -1 marks an unregistered caller, and Ident joins key and section as key.section: section
  // "s" and key "k" give "k.s".
  EXPECT_EQ(scalar("select Value from YBC_CONFIG where AppID = -1 and Ident = 'k.s'"), "v");
  EXPECT_EQ(scalar("select LogText from YBC_LOG where AppID = -1"), "line");
  // The journal mode is stored in the database file, so this connection reports the mode the
  // library set.
  EXPECT_EQ(scalar("pragma journal_mode"), "wal");
  sqlite3_close(raw);
}

}  // namespace

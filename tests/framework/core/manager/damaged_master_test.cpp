// The library, loaded over a damaged "Master.db", moves it aside, works on a fresh one and
// says so in the fresh one's log.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace {

using QueryFunction = void(YBC_CALL*)(IYBCInterface**, int32_t);

// The damaged file is written into the real home Documents folder before dlopen, because the
// library inspects the master database as it loads.
TEST(DamagedMaster, IsMovedAsideWhenTheLibraryLoads) {
  const QString folder = QDir::homePath() + QStringLiteral("/Documents/") + QString::fromUtf16(u"澄石工作室/Data/");
  ASSERT_TRUE(QDir().mkpath(folder));
  // 8192 copies of a single byte, which is no valid database header; the same bytes are compared
  // with the moved-aside file at the end.
  const QByteArray junk(8192, '\x5A');
  {
    QFile master(folder + QStringLiteral("Master.db"));
    ASSERT_TRUE(master.open(QIODevice::WriteOnly));
    master.write(junk);
  }
  // RTLD_NOW resolves every symbol at load time, so a load failure shows up here with dlerror's
  // text.
  void* library = dlopen(YBC_FRAMEWORK_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // Looked up by name, the only export, and cast to the signature YBCQueryInterface has.
  auto query = reinterpret_cast<QueryFunction>(dlsym(library, "YBCQueryInterface"));
  ASSERT_NE(query, nullptr);
  {
    ybc::ComPtr<IYBCInterface> root;
    query(root.Out(), YBC_KIND_MANAGER);
    auto manager = root.Query<IYBCManager>();
    auto master = ybc::ComPtr<IYBCDatabase>::Attach(manager->GetMasterDatabase());
    ASSERT_TRUE(master);
    YBCBool exists = YBC_FALSE;
    ASSERT_EQ(master->TableExists(ybc::BStr(u"YBC_LOG"), &exists), YBC_S_OK);
    EXPECT_TRUE(YBCToBool(exists));
    YBCBool ok = YBC_FALSE;
    // A successful insert shows that the fresh database accepts writes.
    ASSERT_EQ(master->Execute(ybc::BStr(u"insert into YBC_LOG values (1, datetime('now'), 'x')"), &ok), YBC_S_OK);
    EXPECT_TRUE(YBCToBool(ok));
    ybc::ComPtr<IYBCData> rows;
    ASSERT_EQ(master->Query(ybc::BStr(u"select LogText from YBC_LOG where LogText like '%damaged%'"), rows.Out(), &ok),
              YBC_S_OK);
    ASSERT_TRUE(rows) << "the log tells of the damaged file";
    ybc::BStr text;
    ASSERT_EQ(rows->GetString(ybc::BStr(u"LogText"), text.Out()), YBC_S_OK);
    EXPECT_NE(text.Utf8().find("Master.db.damaged-"), std::string::npos) << text.Utf8();
  }
  // All interface pointers go out of scope in the block above before the library's code is
  // unloaded.
  dlclose(library);
  // Exactly one moved-aside file whose bytes equal the junk: the damaged file was renamed, not
  // rewritten.
  const QStringList aside = QDir(folder).entryList({QStringLiteral("Master.db.damaged-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(folder + aside.first());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), junk);
}

}  // namespace

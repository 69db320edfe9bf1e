/*
 * Tests the database-backed configuration object against a real manager whose master database sits
 * in a temporary folder. The fixture creates the master YBC_CONFIG table keyed by application id
 * and ident. It gives the manager a lock, a documents folder and that master database, and builds
 * config objects over the manager with a chosen locale. Helpers read the application and master
 * tables back as "|"-joined rows, so each test compares the stored text directly. The tests cover
 * the key format, how each type is encoded and decoded, the locale's decimal separator, the master
 * family and the fallbacks when no application database is usable.
 */
#include "storage/db_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "base/text.h"
#include "core/manager.h"
#include "storage/sqlite_database.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::QBStr;

// These serve as section and ident, so the stored key built from both is checked with characters
// outside ASCII.
const QString kSection = QString::fromUtf16(u"伏案宝");
const QString kDefer = QString::fromUtf16(u"运行全屏程序时推迟休息");

class DBConfigTest : public ::testing::Test {
 protected:
  DBConfigTest() {
    FMaster = ybc::MakeObject<ybc::TYBCSQLiteDatabase, IYBCDatabase>(FDir.filePath(QStringLiteral("Master.db")));
    // Rows are keyed by (AppID, Ident), so one ident holds a separate value per application; the
    // master-family test relies on this with -1 and 1003.
    Exec(FMaster,
         "create table YBC_CONFIG (AppID int not null,Ident varchar(200) not null,Value varchar(200) null,"
         "primary key (AppID, Ident))");
    ybc::TYBCManagerServices services;
    services.FrameworkLock = &FLock;
    services.DocumentsFolder = FDir.path() + QStringLiteral("/Documents/");
    // The lambda returns the fixture's own connection on every call, so whatever the manager
    // writes to the master database is visible through FMaster.
    services.MasterDatabase = [this] { return FMaster; };
    FManager = ybc::MakeObject<ybc::TYBCManager, IYBCManager>(std::move(services));
  }

  // The default C locale uses a point as decimal separator and no group separator; pass another
  // locale to change how floats are written and read.
  ComPtr<IYBCConfig> Config(const QLocale& locale = QLocale::c()) {
    return ybc::MakeObject<ybc::TYBCDBConfig, IYBCConfig>(FManager, locale);
  }

  // Registers appId under kSection. Until this runs, the manager's application id is -1, as the
  // master rows in the master-family test show.
  void Register(int32_t appId) {
    YBCBool proceed = YBC_FALSE;
    ASSERT_EQ(FManager->RegisterApplication(appId, QBStr(kSection), YBC_FALSE, nullptr, nullptr, YBC_FALSE, nullptr,
                                            &proceed),
              YBC_S_OK);
  }

  // Both the call result and the ok flag must pass; a failed statement prints its SQL.
  static void Exec(const ComPtr<IYBCDatabase>& db, const char* sql) {
    YBCBool ok = YBC_FALSE;
    ASSERT_EQ(db->Execute(BStr(std::string_view(sql)), &ok), YBC_S_OK);
    ASSERT_TRUE(YBCToBool(ok)) << sql;
  }

  // Every row of a select, its columns joined by "|" in column order.
  static QStringList Rows(const ComPtr<IYBCDatabase>& db, const QString& sql) {
    auto statements = db.Query<ybc::IBoundStatements>();
    bool ok = false;
    QStringList out;
    // Walks the chain of data objects, one per row, until GetNext yields null; a query with no
    // rows ends the loop at once.
    for (auto row = statements->QueryBound(sql, {}, ok); row;) {
      int32_t count = 0;
      ybc::Check(row->GetCount(&count));
      QStringList columns;
      // Columns are read from last to first because query rows hold their columns in reverse
      // select order, so this restores select order: "select Ident, Value" gives "Ident|Value".
      for (int32_t i = count - 1; i >= 0; --i) {
        BStr text;
        ybc::Check(row->GetStringAt(i, text.Out()));
        columns << ybc::FromBStr(text);
      }
      // A master row with AppID -1, Ident k.s and Value d becomes "-1|k.s|d".
      out << columns.join(u'|');
      ComPtr<IYBCData> next;
      ybc::Check(row->GetNext(next.Out()));
      row = next;
    }
    // ok is checked after the walk so that a failed query fails the test instead of passing as an
    // empty list.
    EXPECT_TRUE(ok) << sql.toStdString();
    return out;
  }

  QStringList AppRows() {
    ComPtr<IYBCDatabase> db;
    // Reads through the manager's application database, where the non-master config calls store
    // their rows.
    ybc::Check(FManager->OpenAppDatabase(db.Out()));
    return Rows(db, QStringLiteral("select Ident, Value from YBC_CONFIG order by Ident"));
  }
  QStringList MasterRows() {
    return Rows(FMaster, QStringLiteral("select AppID, Ident, Value from YBC_CONFIG order by AppID, Ident"));
  }
  void StoreApp(const QString& key, const QString& value) {
    ComPtr<IYBCDatabase> db;
    ybc::Check(FManager->OpenAppDatabase(db.Out()));
    // Plants raw text under a full key without going through the config object, so tests can store
    // texts its writers would never produce.
    ASSERT_TRUE(db.Query<ybc::IBoundStatements>()->ExecuteBound(
        QStringLiteral("insert or replace into YBC_CONFIG (Ident, Value) values (?, ?)"), {key, value}));
  }

  // Members are destroyed in reverse order: the manager and master connection go before FDir
  // removes the folder, and FLock outlives the manager that points to it.
  ybc::TYBCRecursiveMutex FLock;
  QTemporaryDir FDir;
  ComPtr<IYBCDatabase> FMaster;
  ComPtr<IYBCManager> FManager;
};

TEST_F(DBConfigTest, AReadOfAnAbsentSettingStoresItsEncodedDefault) {
  Register(1003);
  auto config = Config();
  YBCBool value = YBC_FALSE;
  // The key is missing, so the default True is returned and also stored as the text True.
  ASSERT_EQ(config->ReadBool(QBStr(kSection), QBStr(kDefer), YBC_TRUE, &value), YBC_S_OK);
  EXPECT_EQ(value, YBC_TRUE);
  // The stored key is the ident, a point, then the section.
  EXPECT_EQ(AppRows(), QStringList{kDefer + "." + kSection + "|True"});
  ASSERT_EQ(config->WriteBool(QBStr(kSection), QBStr(kDefer), YBC_FALSE), YBC_S_OK);
  ASSERT_EQ(config->ReadBool(QBStr(kSection), QBStr(kDefer), YBC_TRUE, &value), YBC_S_OK);
  EXPECT_EQ(value, YBC_FALSE);
  // The write replaced the row that the earlier read had stored instead of adding a second row.
  EXPECT_EQ(AppRows(), QStringList{kDefer + "." + kSection + "|False"}) << "one row, the second value";
}

TEST_F(DBConfigTest, TheStoredKeyIsIdentDotSection) {
  auto config = Config();
  // Section a with ident b is stored as b.a, and section b with ident a as a.b, so the two writes
  // land in different rows.
  ASSERT_EQ(config->WriteString(QBStr(QStringLiteral("a")), QBStr(QStringLiteral("b")), QBStr(QStringLiteral("1"))),
            YBC_S_OK);
  ASSERT_EQ(config->WriteString(QBStr(QStringLiteral("b")), QBStr(QStringLiteral("a")), QBStr(QStringLiteral("2"))),
            YBC_S_OK);
  EXPECT_EQ(AppRows(), (QStringList{"a.b|2", "b.a|1"}));
}

TEST_F(DBConfigTest, StoredTextsDecodeByType) {
  auto config = Config();
  struct Case {
    const char* Stored;
    bool Bool;
    int64_t Integer;
    double Float;
  };
  // With the C locale, integers decode only from whole numbers that fit 64 bits, while floats also
  // accept a point fraction and an exponent; a comma decodes as neither.
  const Case cases[] = {
      {"True", true, 0, 0},
      {"true", false, 0, 0},  // only the exact text is true
      {"False", false, 0, 0},
      {"abc", false, 0, 0},
      {"5000000000", false, 5000000000, 5000000000.0},  // the whole 64-bit value reads back
      {"-9223372036854775808", false, INT64_MIN, -9223372036854775808.0},
      {"9223372036854775808", false, 0, 9223372036854775808.0},  // beyond 64 bits
      {"12", false, 12, 12},
      {"2.5", false, 0, 2.5},
      {"1E20", false, 0, 1e20},
      {"1,5", false, 0, 0},  // no group separators
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const QString key = QString::fromUtf8(c.Stored);
    // The ident is the stored text and the section is s, so each case gets its own row, named for
    // example 12.s; the empty case uses the key .s.
    StoreApp(key + ".s", key);
    YBCBool b = YBC_TRUE;
    int64_t i = -1;
    double f = -1;
    ASSERT_EQ(config->ReadBool(QBStr(QStringLiteral("s")), QBStr(key), YBC_TRUE, &b), YBC_S_OK);
    // The defaults 77 and 7.5 would come back if the planted row were ignored; the expected zeros
    // show that the row was found but did not decode.
    ASSERT_EQ(config->ReadInteger(QBStr(QStringLiteral("s")), QBStr(key), 77, &i), YBC_S_OK);
    ASSERT_EQ(config->ReadFloat(QBStr(QStringLiteral("s")), QBStr(key), 7.5, &f), YBC_S_OK);
    EXPECT_EQ(YBCToBool(b), c.Bool) << c.Stored;
    EXPECT_EQ(i, c.Integer) << c.Stored;
    EXPECT_EQ(f, c.Float) << c.Stored;
  }
  // A text that does not decode is left as it is.
  EXPECT_TRUE(AppRows().contains("abc.s|abc"));
}

TEST_F(DBConfigTest, WritesEncodeEachType) {
  auto config = Config();
  // Every write below goes to section s, so each key ends in .s.
  const QBStr s(QStringLiteral("s"));
  ASSERT_EQ(config->WriteInteger(s, QBStr(QStringLiteral("big")), 5000000000), YBC_S_OK);
  ASSERT_EQ(config->WriteInteger(s, QBStr(QStringLiteral("neg")), -42), YBC_S_OK);
  ASSERT_EQ(config->WriteBool(s, QBStr(QStringLiteral("on")), YBC_TRUE), YBC_S_OK);
  // Floats keep at most 15 significant digits, use an uppercase E for exponents and drop a
  // fractional part when there is none: 1/3 becomes 0.333333333333333, 1e20 becomes 1E20 and 3
  // becomes 3.
  ASSERT_EQ(config->WriteFloat(s, QBStr(QStringLiteral("third")), 1.0 / 3), YBC_S_OK);
  ASSERT_EQ(config->WriteFloat(s, QBStr(QStringLiteral("large")), 1e20), YBC_S_OK);
  ASSERT_EQ(config->WriteFloat(s, QBStr(QStringLiteral("small")), 1.5e-7), YBC_S_OK);
  ASSERT_EQ(config->WriteFloat(s, QBStr(QStringLiteral("whole")), 3), YBC_S_OK);
  // Quotes, a semicolon and a comment marker are stored and read back unchanged.
  ASSERT_EQ(config->WriteString(s, QBStr(QStringLiteral("quote")), QBStr(QStringLiteral("it's \"x\"'; --"))), YBC_S_OK);
  // Rows come back ordered by key, not by write order.
  EXPECT_EQ(AppRows(),
            (QStringList{"big.s|5000000000", "large.s|1E20", "neg.s|-42", "on.s|True", "quote.s|it's \"x\"'; --",
                         "small.s|1.5E-7", "third.s|0.333333333333333", "whole.s|3"}));
  int64_t big = 0;
  // 5000000000 needs more than 32 bits and still reads back whole.
  ASSERT_EQ(config->ReadInteger(s, QBStr(QStringLiteral("big")), 0, &big), YBC_S_OK);
  EXPECT_EQ(big, 5000000000);
  BStr quote;
  // ReadString accepts a null default.
  ASSERT_EQ(config->ReadString(s, QBStr(QStringLiteral("quote")), nullptr, quote.Out()), YBC_S_OK);
  EXPECT_EQ(quote.View(), u"it's \"x\"'; --");
}

TEST_F(DBConfigTest, DoublesUseTheLocalesDecimalSeparator) {
  auto german = Config(QLocale(QLocale::German, QLocale::Germany));
  const QBStr s(QStringLiteral("s"));
  // Under the German locale, 2.5 is stored as 2,5 and reads back as 2.5.
  ASSERT_EQ(german->WriteFloat(s, QBStr(QStringLiteral("h")), 2.5), YBC_S_OK);
  EXPECT_TRUE(AppRows().contains("h.s|2,5"));
  double value = 0;
  ASSERT_EQ(german->ReadFloat(s, QBStr(QStringLiteral("h")), 0, &value), YBC_S_OK);
  EXPECT_EQ(value, 2.5);
  // A planted point-separated value is found but fails to decode, so the read gives 0 rather than
  // the default 1.
  StoreApp(QStringLiteral("p.s"), QStringLiteral("2.5"));
  ASSERT_EQ(german->ReadFloat(s, QBStr(QStringLiteral("p")), 1, &value), YBC_S_OK);
  EXPECT_EQ(value, 0) << "a point is no decimal separator here";
}

TEST_F(DBConfigTest, TheMasterFamilyKeysRowsByTheApplicationId) {
  auto config = Config();
  const QBStr s(QStringLiteral("s"));
  BStr value;
  // Before registration, the read returns the default d and stores it under AppID -1.
  ASSERT_EQ(config->ReadMasterString(s, QBStr(QStringLiteral("k")), QBStr(QStringLiteral("d")), value.Out()), YBC_S_OK);
  EXPECT_EQ(value.View(), u"d");
  Register(1003);
  ASSERT_EQ(config->WriteMasterInteger(s, QBStr(QStringLiteral("k")), 5000000000), YBC_S_OK);
  // The second write replaces the first under AppID 1003, and the -1 row stays as it was.
  ASSERT_EQ(config->WriteMasterInteger(s, QBStr(QStringLiteral("k")), 6000000000), YBC_S_OK);
  EXPECT_EQ(MasterRows(), (QStringList{"-1|k.s|d", "1003|k.s|6000000000"}));
  int64_t number = 0;
  ASSERT_EQ(config->ReadMasterInteger(s, QBStr(QStringLiteral("k")), 0, &number), YBC_S_OK);
  EXPECT_EQ(number, 6000000000);
  YBCBool flag = YBC_FALSE;
  // A missing master bool returns its default True.
  ASSERT_EQ(config->ReadMasterBool(s, QBStr(QStringLiteral("b")), YBC_TRUE, &flag), YBC_S_OK);
  EXPECT_EQ(flag, YBC_TRUE);
  double f = 0;
  ASSERT_EQ(config->WriteMasterFloat(s, QBStr(QStringLiteral("f")), 0.5), YBC_S_OK);
  ASSERT_EQ(config->ReadMasterFloat(s, QBStr(QStringLiteral("f")), 0, &f), YBC_S_OK);
  EXPECT_EQ(f, 0.5);
  EXPECT_TRUE(AppRows().isEmpty()) << "the master family leaves the application database alone";
}

TEST_F(DBConfigTest, AnUnusableApplicationDatabaseGivesDefaultsWithoutError) {
  Register(1003);
  // A folder is created at the path where the registered application's database file would go, so
  // that database cannot be opened. The write still reports success, and the read returns the
  // default 9.
  QDir().mkpath(FDir.path() + QStringLiteral("/Documents/") + QString::fromUtf16(u"澄石工作室/伏案宝/Data/AppData.db"));
  auto config = Config();
  const QBStr s(QStringLiteral("s"));
  ASSERT_EQ(config->WriteInteger(s, QBStr(QStringLiteral("k")), 5), YBC_S_OK);
  int64_t value = 0;
  ASSERT_EQ(config->ReadInteger(s, QBStr(QStringLiteral("k")), 9, &value), YBC_S_OK);
  EXPECT_EQ(value, 9);
}

TEST_F(DBConfigTest, AnswersBothIdentifiersAndNothingElse) {
  auto config = Config();
  void* object = nullptr;
  // The second config identifier returns the same object with a reference added, which the Release
  // below gives back.
  ASSERT_EQ(config->QueryInterface(YBC_IID_CONFIG2, &object), YBC_S_OK);
  EXPECT_EQ(object, config.Get());
  static_cast<IYBCConfig*>(object)->Release();
  // An unrelated identifier gives no interface and sets the out pointer to null.
  EXPECT_EQ(config->QueryInterface(ybc::IID<IYBCManager>, &object), YBC_E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(config.As<IYBCConfig>());
}

// A manager that can never supply an application database.
class NoAppDatabaseManager final : public TYBCInterfacedObject<IYBCManager> {
 public:
  // Forwards the application id and master database to the fixture's manager, so master rows still
  // land in FMaster. Each application database request returns success with a null database, and
  // the calls the test does not need return YBC_E_UNEXPECTED.
  explicit NoAppDatabaseManager(ComPtr<IYBCManager> inner) : FInner(std::move(inner)) {}
  int32_t YBC_CALL GetAppID() override { return FInner->GetAppID(); }
  IYBCClock* YBC_CALL GetClock() override { return nullptr; }
  IYBCDatabase* YBC_CALL GetMasterDatabase() override { return FInner->GetMasterDatabase(); }
  YBCResult YBC_CALL RegisterApplication(int32_t, YBCBStr, YBCBool, YBCBStr, YBCBStr, YBCBool, YBCBStr,
                                         YBCBool*) override {
    return YBC_E_UNEXPECTED;
  }
  YBCResult YBC_CALL SetUpdateCallback(IYBCCallback*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL ImportAppDatabase(YBCBStr, IYBCDatabase**) override { return YBC_E_UNEXPECTED; }
  // Counts reset requests so that the test can see how often the config asked for a fresh
  // application database.
  YBCResult YBC_CALL ResetAppDatabase(IYBCDatabase** database) override {
    ++Resets;
    *database = nullptr;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL DeleteAppDatabase(YBCBool*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL OpenAppDatabase(IYBCDatabase** database) override {
    *database = nullptr;
    return YBC_S_OK;
  }
  YBCResult YBC_CALL GetCacheFolder(YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetAppFolder(YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetDataFolder(YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetUpdateFolder(YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetSharedDataFolder(YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL GetBaseFolder(YBCBStr*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL CreateTask(IYBCCallback*, IYBCScheduleTask**) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL AddTask(IYBCScheduleTask*) override { return YBC_E_UNEXPECTED; }
  YBCResult YBC_CALL RemoveTask(IYBCScheduleTask*) override { return YBC_E_UNEXPECTED; }
  // Public so the test can read it.
  int Resets = 0;

 private:
  // Keeps the fixture's manager alive for the forwarded calls.
  ComPtr<IYBCManager> FInner;
};

TEST_F(DBConfigTest, WithoutAnyApplicationDatabaseTheMasterFamilyIsUsed) {
  auto fallback = ybc::MakeObject<NoAppDatabaseManager, NoAppDatabaseManager>(FManager);
  // The wrapper is passed as the manager, so the config only ever sees null application databases.
  auto config = ybc::MakeObject<ybc::TYBCDBConfig, IYBCConfig>(ComPtr<IYBCManager>(fallback.Get()), QLocale::c());
  const QBStr s(QStringLiteral("s"));
  ASSERT_EQ(config->WriteString(s, QBStr(QStringLiteral("k")), QBStr(QStringLiteral("v"))), YBC_S_OK);
  BStr value;
  ASSERT_EQ(config->ReadString(s, QBStr(QStringLiteral("k")), nullptr, value.Out()), YBC_S_OK);
  EXPECT_EQ(value.View(), u"v");
  // With no application database, the value lands in the master table under -1, because nothing
  // was registered.
  EXPECT_EQ(MasterRows(), QStringList{"-1|k.s|v"});
  // One write and one read give two resets, so each operation asked for a reset once.
  EXPECT_EQ(fallback->Resets, 2);
}

}  // namespace

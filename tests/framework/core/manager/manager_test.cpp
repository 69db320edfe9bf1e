/*
 * Tests of TYBCManager built directly from injected services rather than through the library
 * entry. The tests cover the folder layout before and after RegisterApplication, and opening,
 * deleting, resetting and importing the application database, including recovery from a damaged
 * file. They also cover single-instance detection by window class and title, the start update
 * step, the client cookie, parsing of task types, and creating and listing tasks. Every manager
 * comes from Make, which fills the services from the fixture's temporary folder, window directory
 * and cookie-recording internet double before an optional lambda adjusts them.
 */
#include "core/manager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "base/text.h"
#include "core_application.h"
#include "fakes.h"
#include "task_double.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::QBStr;
using ybc::TYBCManager;

// Path segment under the documents folder, with its trailing slash.
const QString kBrand = QString::fromUtf16(u"澄石工作室/");
// Used both as the registered name and as the product's subfolder and window title.
const QString kProduct = QString::fromUtf16(u"伏案宝");

// Each test gets its own temporary directory holding the documents folder and the window
// directory, so nothing carries over between tests.
class ManagerTest : public ::testing::Test {
 protected:
  // Published windows listen on the event loop's thread.
  static void SetUpTestSuite() { ybc::test::EnsureCoreApplication(); }

  // FDir is declared before FDocuments, so it is built first and its path is ready for this
  // initializer.
  ManagerTest() : FDocuments(FDir.path() + QStringLiteral("/Documents/")) {
    FWindows = platform::WindowDirectoryAt(FDir.path() + QStringLiteral("/windows"));
  }

  // The internet getter hands out the fixture's CookieJar so tests can read the cookies set.
  // adjust runs last, so it can override any field filled here.
  ComPtr<TYBCManager> Make(std::function<void(ybc::TYBCManagerServices&)> adjust = {}) {
    ybc::TYBCManagerServices services;
    services.FrameworkLock = &FLock;
    services.DocumentsFolder = FDocuments;
    services.Windows = FWindows;
    services.Internet = [this] { return ComPtr<IYBCInternet>(FInternet.Get()); };
    if (adjust) adjust(services);
    return ybc::MakeObject<TYBCManager, TYBCManager>(std::move(services));
  }

  // Returns the proceed flag that registration reports. When status is given, the result is stored
  // for the caller instead of being expected to be YBC_S_OK, for tests that expect a failure.
  static bool Register(const ComPtr<TYBCManager>& manager, int32_t appId, const QString& name, bool check = false,
                       const QString& className = {}, const QString& title = {}, bool activate = true,
                       const QString& cookieUrl = {}, YBCResult* status = nullptr) {
    YBCBool proceed = YBC_FALSE;
    const YBCResult result =
        manager->RegisterApplication(appId, QBStr(name), YBCFromBool(check), QBStr(className), QBStr(title),
                                     YBCFromBool(activate), QBStr(cookieUrl), &proceed);
    if (status) {
      *status = result;
    } else {
      EXPECT_EQ(result, YBC_S_OK);
    }
    return YBCToBool(proceed);
  }

  static ComPtr<IYBCDatabase> OpenApp(const ComPtr<TYBCManager>& manager) {
    ComPtr<IYBCDatabase> database;
    EXPECT_EQ(manager->OpenAppDatabase(database.Out()), YBC_S_OK);
    return database;
  }

  static bool Exec(const ComPtr<IYBCDatabase>& db, const char* sql) {
    YBCBool ok = YBC_FALSE;
    EXPECT_EQ(db->Execute(BStr(std::string_view(sql)), &ok), YBC_S_OK);
    return YBCToBool(ok);
  }

  static bool HasTable(const ComPtr<IYBCDatabase>& db, const char16_t* name) {
    YBCBool exists = YBC_FALSE;
    EXPECT_EQ(db->TableExists(BStr(name), &exists), YBC_S_OK);
    return YBCToBool(exists);
  }

  // Calls any folder getter through a member-function pointer, so one helper serves all six
  // getters.
  static QString Folder(const ComPtr<TYBCManager>& manager, YBCResult (YBC_CALL IYBCManager::*get)(YBCBStr*)) {
    BStr path;
    EXPECT_EQ(((*manager.Get()).*get)(path.Out()), YBC_S_OK);
    return ybc::FromBStr(path);
  }

  ybc::TYBCRecursiveMutex FLock;
  QTemporaryDir FDir;
  QString FDocuments;
  std::shared_ptr<platform::IWindowDirectory> FWindows;
  // The one cookie recorder shared by every manager made in a test.
  ComPtr<test::CookieJar> FInternet = ybc::MakeObject<test::CookieJar, test::CookieJar>();
};

TEST_F(ManagerTest, FoldersFollowTheRegisteredName) {
  auto manager = Make();
  // The application ID is -1 until registration.
  EXPECT_EQ(manager->GetAppID(), -1);
  const QString base = FDocuments + kBrand;
  struct Row {
    YBCResult (YBC_CALL IYBCManager::*Get)(YBCBStr*);
    QString Before, After;
  };
  // Shared folders stay put, while application folders move under the product: the cache folder is
  // base + "Cache/" before and base + product + "/Cache/" after.
  const Row rows[] = {
      {&IYBCManager::GetBaseFolder, base, base},
      {&IYBCManager::GetSharedDataFolder, base + "Data/", base + "Data/"},
      {&IYBCManager::GetAppFolder, base, base + kProduct + "/"},
      {&IYBCManager::GetDataFolder, base + "Data/", base + kProduct + "/Data/"},
      {&IYBCManager::GetCacheFolder, base + "Cache/", base + kProduct + "/Cache/"},
      {&IYBCManager::GetUpdateFolder, base + "Update/", base + kProduct + "/Update/"},
  };
  for (const Row& row : rows) EXPECT_EQ(Folder(manager, row.Get), row.Before);
  // Registration with check false needs no window lookup, so the program goes on and the folders
  // switch.
  EXPECT_TRUE(Register(manager, 1003, kProduct));
  EXPECT_EQ(manager->GetAppID(), 1003);
  for (const Row& row : rows) EXPECT_EQ(Folder(manager, row.Get), row.After);
  // Only computed: nothing exists until a file is written there.
  EXPECT_FALSE(QDir(base).exists());
}

TEST_F(ManagerTest, AnUnknownDocumentsFolderGivesRelativeFolders) {
  // With no documents folder known, every path starts at the brand segment, relative to nothing.
  auto manager = Make([](ybc::TYBCManagerServices& s) { s.DocumentsFolder.clear(); });
  EXPECT_EQ(Folder(manager, &IYBCManager::GetSharedDataFolder), kBrand + "Data/");
}

TEST_F(ManagerTest, SharedServicesComeFromTheGetters) {
  auto master = ybc::MakeObject<ybc::TYBCSQLiteDatabase, IYBCDatabase>(FDir.filePath(QStringLiteral("m.db")));
  // The getter lambda captures master by reference; master outlives the manager within this test.
  auto manager = Make([&](ybc::TYBCManagerServices& s) { s.MasterDatabase = [&] { return master; }; });
  auto got = ComPtr<IYBCDatabase>::Attach(manager->GetMasterDatabase());
  EXPECT_EQ(got.Get(), master.Get());
  // No clock getter was given, so GetClock returns null.
  EXPECT_EQ(manager->GetClock(), nullptr);  // none given
}

TEST_F(ManagerTest, OpenAppDatabaseGivesANewConnectionWithItsTableEachTime) {
  auto manager = Make();
  Register(manager, 1003, kProduct);
  auto first = OpenApp(manager);
  auto second = OpenApp(manager);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  // The first open creates AppData.db in the product's Data folder, with the YBC_CONFIG table in
  // it.
  EXPECT_TRUE(QFile::exists(FDocuments + kBrand + kProduct + "/Data/AppData.db"));
  EXPECT_TRUE(HasTable(first, u"YBC_CONFIG"));
  ASSERT_TRUE(Exec(first, "insert into YBC_CONFIG values ('k', 'v')"));
  ComPtr<IYBCData> rows;
  YBCBool ok = YBC_FALSE;
  ASSERT_EQ(second->Query(BStr(u"select Value from YBC_CONFIG"), rows.Out(), &ok), YBC_S_OK);
  // A non-empty result shows that the row inserted through the first connection is visible through
  // the second.
  EXPECT_TRUE(rows) << "both connections see the same file";
}

TEST_F(ManagerTest, DeleteAppDatabaseRefusesWhileAConnectionIsHeld) {
  auto manager = Make();
  Register(manager, 1003, kProduct);
  const QString path = FDocuments + kBrand + kProduct + "/Data/AppData.db";
  auto held = OpenApp(manager);
  YBCBool deleted = YBC_TRUE;
  // The call succeeds even when deletion is refused; only the flag says whether the file went.
  ASSERT_EQ(manager->DeleteAppDatabase(&deleted), YBC_S_OK);
  EXPECT_FALSE(YBCToBool(deleted));
  EXPECT_TRUE(QFile::exists(path));
  held.Reset();
  ASSERT_EQ(manager->DeleteAppDatabase(&deleted), YBC_S_OK);
  EXPECT_TRUE(YBCToBool(deleted));
  // Deletion also removes SQLite's -wal and -shm side files.
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(QFile::exists(path + suffix)) << suffix;
  // Nothing there to delete is a success too.
  ASSERT_EQ(manager->DeleteAppDatabase(&deleted), YBC_S_OK);
  EXPECT_TRUE(YBCToBool(deleted));
}

TEST_F(ManagerTest, ResetAppDatabaseStartsAFreshFile) {
  auto manager = Make();
  Register(manager, 1003, kProduct);
  // The connection from OpenApp is a temporary released at the end of this line, so none is held
  // when the reset runs.
  ASSERT_TRUE(Exec(OpenApp(manager), "create table Profile (a int)"));
  ComPtr<IYBCDatabase> fresh;
  ASSERT_EQ(manager->ResetAppDatabase(fresh.Out()), YBC_S_OK);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(HasTable(fresh, u"Profile"));
  // The fresh file gets YBC_CONFIG again but none of the old tables.
  EXPECT_TRUE(HasTable(fresh, u"YBC_CONFIG"));
}

TEST_F(ManagerTest, ImportAppDatabaseCopiesTheSourceAndOpensIt) {
  auto manager = Make();
  Register(manager, 1003, kProduct);
  const QString source = FDir.filePath(QStringLiteral("import.db"));
  {
    auto db = ybc::MakeObject<ybc::TYBCSQLiteDatabase, IYBCDatabase>(source);
    ASSERT_TRUE(Exec(db, "create table Statistics (a int)"));
  }
  ASSERT_TRUE(Exec(OpenApp(manager), "create table Old (a int)"));
  ComPtr<IYBCDatabase> imported;
  ASSERT_EQ(manager->ImportAppDatabase(QBStr(source), imported.Out()), YBC_S_OK);
  ASSERT_TRUE(imported);
  EXPECT_TRUE(HasTable(imported, u"Statistics"));
  EXPECT_FALSE(HasTable(imported, u"Old"));
  EXPECT_TRUE(HasTable(imported, u"YBC_CONFIG"));
  // The import copies and leaves the source file in place.
  EXPECT_TRUE(QFile::exists(source));
}

TEST_F(ManagerTest, ImportOfAMissingFileLeavesNoDatabaseAndTheOldOneDeleted) {
  auto manager = Make();
  Register(manager, 1003, kProduct);
  // Creates AppData.db and releases the connection at once, so the import is free to delete it.
  OpenApp(manager);
  ComPtr<IYBCDatabase> imported;
  // A missing source still returns YBC_S_OK, but with no database, and the old file is gone.
  ASSERT_EQ(manager->ImportAppDatabase(QBStr(FDir.filePath(QStringLiteral("none.db"))), imported.Out()), YBC_S_OK);
  EXPECT_FALSE(imported);
  EXPECT_FALSE(QFile::exists(FDocuments + kBrand + kProduct + "/Data/AppData.db"));
}

TEST_F(ManagerTest, ImportDoesNotOverwriteADatabaseStillInUse) {
  auto manager = Make();
  Register(manager, 1003, kProduct);
  auto held = OpenApp(manager);
  ASSERT_TRUE(Exec(held, "create table Kept (a int)"));
  const QString source = FDir.filePath(QStringLiteral("import.db"));
  // Creates an empty source file; the object is dropped at once.
  ybc::MakeObject<ybc::TYBCSQLiteDatabase, IYBCDatabase>(source);
  ComPtr<IYBCDatabase> imported;
  // A connection still held blocks the import, so no database comes back and the held file keeps
  // its table.
  ASSERT_EQ(manager->ImportAppDatabase(QBStr(source), imported.Out()), YBC_S_OK);
  EXPECT_FALSE(imported);
  EXPECT_TRUE(HasTable(held, u"Kept"));
}

TEST_F(ManagerTest, ADamagedApplicationDatabaseIsMovedAsideForAFreshOne) {
  QStringList said;
  auto manager = Make([&](ybc::TYBCManagerServices& s) {
    // A database opener whose report function collects lines in said, so the damage message can be
    // checked.
    s.Databases = std::make_shared<ybc::TYBCDatabaseOpener>(&QDateTime::currentDateTime,
                                                            [&said](const QString& line) { said.push_back(line); });
  });
  Register(manager, 1003, kProduct);
  const QString folder = FDocuments + kBrand + kProduct + "/Data/";
  QDir().mkpath(folder);
  QFile file(folder + "AppData.db");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray junk(4096, 'x');
  file.write(junk);
  file.close();
  // Opening over the junk file must yield a working database rather than a failure.
  auto db = OpenApp(manager);
  ASSERT_TRUE(db);
  EXPECT_TRUE(Exec(db, "insert into YBC_CONFIG values ('k', 'v')")) << "writes reach a working file";
  const QStringList aside = QDir(folder).entryList({QStringLiteral("AppData.db.damaged-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(folder + aside.first());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), junk);
  // One line naming both the original path and the moved-aside path, with no line break in it.
  ASSERT_EQ(said.size(), 1) << "said once, in one line";
  EXPECT_TRUE(said.first().contains(folder + "AppData.db")) << said.first().toStdString();
  EXPECT_TRUE(said.first().contains(folder + aside.first())) << said.first().toStdString();
  EXPECT_FALSE(said.first().contains(u'\n'));
}

// A running window counts only when class and title both match exactly, case included. When it is
// found and activate is true, it gets one YBCM_ACTIVATE with zero parameters. A found window stops
// the start whether or not it was activated.
TEST_F(ManagerTest, RegisteringFindsARunningWindowByExactClassAndTitle) {
  std::vector<uint32_t> received;
  auto window =
      FWindows->Publish(QStringLiteral("TYBCOfficeMainForm"), kProduct, [&](uint32_t message, uintptr_t w, intptr_t l) {
        received.push_back(message);
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(l, 0);
        return intptr_t(0);
      });
  struct Case {
    QString ClassName, Title;
    bool Activate;
    bool Continue;
    size_t Messages;
  };
  // Columns: class, title, activate, expected proceed, expected messages; the first row's title
  // differs by a trailing space.
  const Case cases[] = {
      {QStringLiteral("TYBCOfficeMainForm"), QString::fromUtf16(u"伏案宝 "), true, true, 0},  // another title
      {QStringLiteral("TYBCOfficeMainForm"), QStringLiteral("other"), true, true, 0},
      {QStringLiteral("tybcofficemainform"), kProduct, true, true, 0},    // case differs
      {QStringLiteral("TYBCOfficeMainForm"), kProduct, false, false, 0},  // found, not activated
      {QStringLiteral("TYBCOfficeMainForm"), kProduct, true, false, 1},
  };
  for (const Case& c : cases) {
    // A fresh manager for each case, so no claim from an earlier case affects the next.
    auto manager = Make();
    received.clear();
    EXPECT_EQ(Register(manager, 1003, kProduct, true, c.ClassName, c.Title, c.Activate), c.Continue)
        << c.ClassName.toStdString() << " / " << c.Title.toStdString();
    ASSERT_EQ(received.size(), c.Messages);
    if (c.Messages > 0) {
      EXPECT_EQ(received.front(), YBCM_ACTIVATE);
    }
  }
}

// With check true and no window yet, the first registration holds the instance claim and goes on.
// Three more registrations on other threads must wait rather than go on. Once the window is
// published, each activates it once and ends with proceed false.
TEST_F(ManagerTest, OfStartsAtOnceOneGoesOnAndTheOthersActivateItsWindowOnceItIsUp) {
  const QString className = QStringLiteral("TYBCOfficeMainForm");
  auto first = Make();
  EXPECT_TRUE(Register(first, 1003, kProduct, true, className, kProduct)) << "the first holds the claim";
  // The others start before the first has published its window: they wait for it.
  std::atomic<int> finished{0};
  // Sized before the threads start and never resized, so each thread's reference into it stays
  // valid.
  std::vector<std::pair<YBCResult, YBCBool>> results(3);
  std::vector<std::thread> others;
  for (auto& result : results) {
    // className is copied into each thread; everything else, including the fixture, is captured by
    // reference and outlives the joined threads.
    others.emplace_back([&, className] {
      auto manager = Make();
      result.second = YBC_TRUE;
      result.first = manager->RegisterApplication(1003, QBStr(kProduct), YBC_TRUE, QBStr(className), QBStr(kProduct),
                                                  YBC_TRUE, nullptr, &result.second);
      ++finished;
    });
  }
  // Published windows answer on the event loop's thread, so the loop is pumped while the others
  // wait; none may finish in these 300 ms.
  ybc::test::PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(finished.load(), 0) << "nobody goes on beside the first";
  int activations = 0;
  auto window = FWindows->Publish(className, kProduct, [&](uint32_t message, uintptr_t, intptr_t) {
    if (message == YBCM_ACTIVATE) ++activations;
    return intptr_t(0);
  });
  // Pumping continues until all three have finished, since their activation messages are handled
  // by the loop.
  EXPECT_TRUE(ybc::test::PumpUntil([&] { return finished.load() == 3; }));
  for (std::thread& other : others) other.join();
  for (const auto& [status, proceed] : results) {
    EXPECT_EQ(status, YBC_S_OK);
    EXPECT_EQ(proceed, YBC_FALSE);
  }
  EXPECT_EQ(activations, 3);
}

// The first holds the claim but never publishes a window. The second waits InstanceStartWait, 300
// ms here, then fails with YBC_E_UNEXPECTED and proceed false, and reports one line starting with
// the product name.
TEST_F(ManagerTest, AClaimWhoseWindowNeverComesEndsTheStartWithinItsBound) {
  auto first = Make();
  EXPECT_TRUE(Register(first, 1003, kProduct, true, QStringLiteral("W"), QStringLiteral("T")));
  QStringList said;
  auto second = Make([&](ybc::TYBCManagerServices& s) {
    s.InstanceStartWait = std::chrono::milliseconds(300);
    s.Report = [&said](const QString& line) { said.push_back(line); };
  });
  YBCResult status = YBC_S_OK;
  EXPECT_FALSE(Register(second, 1003, kProduct, true, QStringLiteral("W"), QStringLiteral("T"), true, {}, &status));
  EXPECT_EQ(status, YBC_E_UNEXPECTED);
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.first().startsWith(kProduct + ": ")) << said.first().toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("did not bring up its window"))) << said.first().toStdString();

  // The first instance ends: its claim goes with it, and the next start goes on.
  first.Reset();
  // With the first manager gone its claim is released, so the same registration now goes on.
  EXPECT_TRUE(Register(second, 1003, kProduct, true, QStringLiteral("W"), QStringLiteral("T")));
}

TEST_F(ManagerTest, TitlesDifferingOnlyInCaseAreDifferentWindows) {
  auto window = FWindows->Publish(QStringLiteral("C"), QStringLiteral("Title"),
                                  [](uint32_t, uintptr_t, intptr_t) { return intptr_t(0); });
  auto manager = Make();
  // The published title is "Title", so "title" finds no window and the start goes on, while the
  // exact title stops it.
  EXPECT_TRUE(Register(manager, 1, QStringLiteral("a"), true, QStringLiteral("C"), QStringLiteral("title")));
  EXPECT_FALSE(Register(manager, 1, QStringLiteral("a"), true, QStringLiteral("C"), QStringLiteral("Title")));
}

// The step runs on every registration and is given the update folder and whether the start may
// continue: true with no window, false once the window is found.
TEST_F(ManagerTest, TheUpdateStepRunsWhetherOrNotAnotherInstanceWasFound) {
  auto step = std::make_shared<test::UpdateStep>();
  auto manager = Make([&](ybc::TYBCManagerServices& s) { s.StartUpdateStep = step; });
  EXPECT_TRUE(Register(manager, 1003, kProduct));
  auto window = FWindows->Publish(QStringLiteral("W"), QStringLiteral("T"),
                                  [](uint32_t, uintptr_t, intptr_t) { return intptr_t(0); });
  EXPECT_FALSE(Register(manager, 1003, kProduct, true, QStringLiteral("W"), QStringLiteral("T")));
  ASSERT_EQ(step->Folders.size(), 2u);
  EXPECT_EQ(step->Folders[0], FDocuments + kBrand + kProduct + "/Update/");
  EXPECT_EQ(step->Seen, (std::vector<bool>{true, false}));
  // An installer started: the program does not go on.
  step->Result = false;
  // With Result false the step refuses, so the program does not go on even without another
  // instance.
  EXPECT_FALSE(Register(manager, 1003, kProduct));
}

TEST_F(ManagerTest, AFailingUpdateStepFailsRegistrationKeepingContinueStart) {
  auto step = std::make_shared<test::UpdateStep>();
  step->Throw = true;
  auto manager = Make([&](ybc::TYBCManagerServices& s) { s.StartUpdateStep = step; });
  YBCResult status = YBC_S_OK;
  // A throwing step makes the call fail with YBC_E_UNEXPECTED, yet proceed keeps the true it had
  // before the step and the ID stays registered.
  EXPECT_TRUE(Register(manager, 1003, kProduct, false, {}, {}, true, {}, &status));
  EXPECT_EQ(status, YBC_E_UNEXPECTED);
  EXPECT_EQ(manager->GetAppID(), 1003);
}

TEST_F(ManagerTest, TheClientCookieIsSetOnlyWhenTheProgramGoesOn) {
  auto manager = Make();
  // The cookie is set on the given address with the application ID as data and the name "client".
  EXPECT_TRUE(Register(manager, 1003, kProduct, false, {}, {}, true, QStringLiteral("http://127.0.0.1/")));
  ASSERT_EQ(FInternet->Cookies.size(), 1u);
  EXPECT_EQ(FInternet->Cookies[0].Url, QStringLiteral("http://127.0.0.1/"));
  EXPECT_EQ(FInternet->Cookies[0].Data, QStringLiteral("1003"));
  EXPECT_EQ(FInternet->Cookies[0].Name, QStringLiteral("client"));
  EXPECT_TRUE(Register(manager, 1003, kProduct));  // no address, no cookie
  auto window = FWindows->Publish(QStringLiteral("W"), QStringLiteral("T"),
                                  [](uint32_t, uintptr_t, intptr_t) { return intptr_t(0); });
  // Another instance is found, so no cookie is set: the count stays at one.
  EXPECT_FALSE(Register(manager, 1003, kProduct, true, QStringLiteral("W"), QStringLiteral("T"), true,
                        QStringLiteral("http://127.0.0.1/")));
  EXPECT_EQ(FInternet->Cookies.size(), 1u);
}

TEST(TaskKind, TypesMatchExactly) {
  using ybc::TYBCTaskKind;
  // Only these five upper-case spellings map to a kind; another case, a trailing space, an empty
  // string or a prefix gives no kind.
  const std::pair<const char*, std::optional<TYBCTaskKind>> cases[] = {
      {"HTTPGET", TYBCTaskKind::HTTPGet},
      {"HTTPGETONCE", TYBCTaskKind::HTTPGetOnce},
      {"TIME", TYBCTaskKind::Time},
      {"REPEAT", TYBCTaskKind::Repeatable},
      {"UPDATE", TYBCTaskKind::Update},
      {"update", std::nullopt},
      {"Update", std::nullopt},
      {"UPDATE ", std::nullopt},
      {"", std::nullopt},
      {"HTTP", std::nullopt},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(ybc::TaskKindOf(QString::fromUtf8(type)), kind) << type;
}

// Adds a task factory that records each kind asked for and returns a PlainTask.
class ManagerTaskTest : public ManagerTest {
 protected:
  ComPtr<TYBCManager> MakeWithFactory() {
    return Make([this](ybc::TYBCManagerServices& s) {
      s.CreateTask = [this](ybc::TYBCTaskKind kind, IYBCCallback*) {
        Made.push_back(kind);
        return ybc::MakeObject<ybc::test::PlainTask, IYBCScheduleTask>("made");
      };
    });
  }
  // The returned pointer is empty when the callback's type names no known kind.
  static ComPtr<IYBCScheduleTask> Create(const ComPtr<TYBCManager>& manager, const QString& type) {
    auto callback = test::CallbackOfType(type);
    ComPtr<IYBCScheduleTask> task;
    EXPECT_EQ(manager->CreateTask(callback.Get(), task.Out()), YBC_S_OK);
    return task;
  }
  std::vector<ybc::TYBCTaskKind> Made;
};

TEST_F(ManagerTaskTest, CreateTaskMakesAndListsOnlyKnownTypes) {
  auto manager = MakeWithFactory();
  auto task = Create(manager, QStringLiteral("UPDATE"));
  ASSERT_TRUE(task);
  EXPECT_EQ(Made, std::vector<ybc::TYBCTaskKind>{ybc::TYBCTaskKind::Update});
  // A type in lower case never reaches the factory, as Made's size shows.
  EXPECT_FALSE(Create(manager, QStringLiteral("update")));
  EXPECT_EQ(Made.size(), 1u);
  // It is listed: removing it stops it.
  ASSERT_EQ(manager->RemoveTask(task.Get()), YBC_S_OK);
  // The cast holds because the factory above makes only PlainTask objects.
  EXPECT_EQ(static_cast<ybc::test::PlainTask*>(task.Get())->Stops.load(), 1);
}

TEST_F(ManagerTaskTest, WithoutTaskClassesNothingIsCreated) {
  auto manager = Make();
  EXPECT_FALSE(Create(manager, QStringLiteral("REPEAT")));
  ComPtr<IYBCScheduleTask> task;
  // Without a CreateTask service an unknown type gives no task, and a null callback gives
  // YBC_E_UNEXPECTED.
  EXPECT_EQ(manager->CreateTask(nullptr, task.Out()), YBC_E_UNEXPECTED);
}

TEST_F(ManagerTaskTest, SetUpdateCallbackReplacesAndRemovesTheCallbackTask) {
  auto manager = MakeWithFactory();
  auto first = test::CallbackOfType(QStringLiteral("UPDATE"));
  ASSERT_EQ(manager->SetUpdateCallback(first.Get()), YBC_S_OK);
  ASSERT_EQ(Made.size(), 1u);
  // Each call makes a new task from the callback's type, so the factory has now run twice.
  ASSERT_EQ(manager->SetUpdateCallback(first.Get()), YBC_S_OK);  // the first task is removed and stopped
  ASSERT_EQ(Made.size(), 2u);
  // Null clears the update callback task; an unknown type then makes nothing, so the count stays
  // at two.
  ASSERT_EQ(manager->SetUpdateCallback(nullptr), YBC_S_OK);
  auto unknown = test::CallbackOfType(QStringLiteral("NOPE"));
  ASSERT_EQ(manager->SetUpdateCallback(unknown.Get()), YBC_S_OK);
  EXPECT_EQ(Made.size(), 2u);
}

TEST_F(ManagerTaskTest, AddAndRemoveGoByIdentity) {
  auto manager = Make();
  auto task = ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("t");
  auto other = ybc::MakeObject<ybc::test::PlainTask, ybc::test::PlainTask>("o");
  const uint32_t before = task->RefCount();
  // Counted under the framework lock: a polling round holds a reference of its own meanwhile.
  const auto count = [&] {
    std::lock_guard hold(FLock);
    return task->RefCount();
  };
  ASSERT_EQ(manager->AddTask(task.Get()), YBC_S_OK);
  // A task added twice is listed once and holds one extra reference.
  ASSERT_EQ(manager->AddTask(task.Get()), YBC_S_OK);
  EXPECT_EQ(count(), before + 1) << "listed once, one reference";
  // Removing null or a task never added succeeds and stops nothing.
  EXPECT_EQ(manager->RemoveTask(nullptr), YBC_S_OK);
  EXPECT_EQ(manager->RemoveTask(other.Get()), YBC_S_OK);
  EXPECT_EQ(other->Stops.load(), 0);
  EXPECT_EQ(manager->RemoveTask(task.Get()), YBC_S_OK);
  EXPECT_EQ(task->Stops.load(), 1);
  EXPECT_EQ(count(), before);
  // A second removal finds nothing, so Stop is not called again.
  EXPECT_EQ(manager->RemoveTask(task.Get()), YBC_S_OK);
  EXPECT_EQ(task->Stops.load(), 1);
}

}  // namespace

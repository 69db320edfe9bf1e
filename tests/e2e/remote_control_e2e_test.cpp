// The program's interface on a private session bus, as scripts and the desktop use it: every
// method and property through QtDBus and gdbus, the PropertiesChanged signals as dbus-monitor
// sees them, the command line, and errors for bad arguments.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <chrono>
#include <memory>
#include <optional>

#include "child_process.h"
#include "core_application.h"
#include "session_doubles.h"
#include "test_desktop.h"

namespace ybc::test {
namespace {

using namespace std::chrono_literals;

// Serves both as the bus name the program must own and as the interface name, since Call passes it
// as service and interface, and Property passes it as the interface to Get.
const QString kName = QStringLiteral("example.chengshi.YBOffice");
const QString kPath = QStringLiteral("/example/chengshi/YBOffice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kRefused = QStringLiteral("example.chengshi.YBOffice.Error.Refused");
// One limit for every wait here: polls, child exits, and blocking D-Bus calls, which take it as
// 30000 milliseconds.
constexpr auto kPatience = 30s;

// Every test shares the same path for a given name, so each run of a script overwrites the
// previous file.
std::string TestFile(const std::string& name) { return QDir::tempPath().toStdString() + "/" + name; }

QString ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // A file that cannot be opened reads as an empty string, so a poll for its text keeps failing
  // until the file exists.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The health test was taken: the program starts in the notification area only.
void PlanExists() {
  // mkpath creates every missing parent and also succeeds when the folder already exists.
  const QString folder = QDir::homePath() + QStringLiteral("/Documents/澄石工作室/伏案宝/Data");
  ASSERT_TRUE(QDir().mkpath(folder));
  sqlite3* db = nullptr;
  const int opened = sqlite3_open((folder + QStringLiteral("/AppData.db")).toUtf8().constData(), &db);
  // "if not exists" and "insert or replace" let this run against a database that already holds the
  // table or the row.
  const char* sql =
      "create table if not exists YBC_CONFIG (Ident varchar(200) not null,Value varchar(200) null,"
      "primary key (Ident));"
      "insert or replace into YBC_CONFIG (Ident, Value) values ('健康测试.伏案宝', '46000');";
  // If opening failed, that code becomes the result for the assertion below; the handle is closed
  // either way, since sqlite3_open can return one even when it fails.
  const int done = opened == SQLITE_OK ? sqlite3_exec(db, sql, nullptr, nullptr, nullptr) : opened;
  sqlite3_close(db);
  // A fatal assertion in this void helper returns only from the helper, not from SetUpTestSuite,
  // which goes on to its next step.
  ASSERT_EQ(done, SQLITE_OK);
}

// One desktop, bus, connection and program serve all the tests, so a test sees whatever state the
// previous one left in a program that is still running.
class RemoteControlTest : public ::testing::Test {
 protected:
  // Runs once, before any SetUp, so the plan is in the database before the first instance starts.
  static void SetUpTestSuite() {
    EnsureCoreApplication();
    std::string error;
    Desktop = TestDesktop::Start({}, &error);
    ASSERT_NE(Desktop, nullptr) << error;
    Bus = SessionBus::Start();
    ASSERT_TRUE(Bus) << "dbus-daemon did not start";
    // The connection is named "private" so that TearDownTestSuite can drop it by the same name
    // once the object is gone.
    Connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(Bus->Address()), QStringLiteral("private")));
    ASSERT_TRUE(Connection->isConnected());
    PlanExists();
  }
  // Teardown runs in the reverse order of setup: the program, then the connection, then the bus
  // daemon, then the desktop.
  static void TearDownTestSuite() {
    Program.reset();
    Connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("private"));
    Bus.reset();
    Desktop.reset();
  }
  void SetUp() override {
    // Tests that reset Program get a fresh instance in the next test; otherwise the running one
    // carries over.
    if (!Program) StartProgram();
  }

  static void StartProgram() {
    Program = Run({});
    ASSERT_TRUE(Program);
    // Polls the bus until the name is owned; a failed query reads as false, so it simply polls
    // again.
    ASSERT_TRUE(PumpUntil([] { return Connection->interface()->isServiceRegistered(kName).value(); }, kPatience))
        << "the program did not offer its interface";
  }
  static std::optional<ChildProcess> Run(const std::vector<std::string>& arguments,
                                         const std::string& busAddress = std::string()) {
    std::vector<std::string> args{YBC_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = Desktop->Environment();
    // An empty busAddress means the fixture's private bus.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + (busAddress.empty() ? Bus->Address() : busAddress));
    return ChildProcess::Start(args, env);
  }
  // The exit status of the command line, its standard output in output. The shell takes the
  // last of a variable set twice in its environment, so the bus is set in the script.
  static std::optional<int> Command(const std::vector<std::string>& arguments, QString* output = nullptr,
                                    const std::string& busAddress = std::string()) {
    const std::string file = TestFile("command.out");
    // With arguments --pause 30 the script sees $0 as the output file and $1 as the bus address;
    // after shift, "$@" is the program followed by --pause 30. exec replaces the shell, so the
    // status is the program's own.
    std::vector<std::string> args{"sh",
                                  "-c",
                                  "export DBUS_SESSION_BUS_ADDRESS=\"$1\"; shift; exec \"$@\" >\"$0\"",
                                  file,
                                  busAddress.empty() ? Bus->Address() : busAddress,
                                  YBC_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    auto process = ChildProcess::Start(args);
    // nullopt when the shell could not be started; output is then left untouched.
    if (!process) return std::nullopt;
    const std::optional<int> status = process->Wait(kPatience);
    if (output != nullptr) *output = ReadAll(file);
    return status;
  }

  static QDBusMessage Call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kName, method);
    call.setArguments(arguments);
    // A blocking call; any error, such as an unknown method or bad arguments, comes back as an
    // ErrorMessage reply rather than as a failure of this helper.
    return Connection->call(call, QDBus::Block, int(std::chrono::milliseconds(kPatience).count()));
  }
  static QVariant Property(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(kName, kPath, kProperties, QStringLiteral("Get"));
    get.setArguments({kName, name});
    const QDBusMessage reply = Connection->call(get, QDBus::Block, int(std::chrono::milliseconds(kPatience).count()));
    // Any error or unexpected reply gives an invalid QVariant, which reads as an empty string or
    // as 0.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return {};
    return qdbus_cast<QDBusVariant>(reply.arguments().front()).variant();
  }
  static int64_t SecondsFromNow(const QVariant& unixTime) {
    // For example, a NextRest one hour ahead gives about 3600; a time in the past gives a negative
    // number.
    return unixTime.toLongLong() - QDateTime::currentSecsSinceEpoch();
  }
  static bool WaitForState(const QString& state) {
    // Polls with a fresh Get each turn until State matches or kPatience runs out.
    return PumpUntil([&] { return Property(QStringLiteral("State")).toString() == state; }, kPatience);
  }

  static inline std::unique_ptr<TestDesktop> Desktop;
  static inline std::optional<SessionBus> Bus;
  static inline std::unique_ptr<QDBusConnection> Connection;
  // When Program is empty, the next SetUp starts a new instance.
  static inline std::optional<ChildProcess> Program;
};

TEST_F(RemoteControlTest, TheInterfaceIsTheCommittedOneAndItsPropertiesTellTheSchedule) {
  // In the script, $0 is the bus address, $1 the destination, $2 the object path and $3 the output
  // file.
  auto introspection = ChildProcess::Start(
      {"sh", "-c", "exec gdbus introspect --address \"$0\" --dest \"$1\" --object-path \"$2\" >\"$3\"", Bus->Address(),
       kName.toStdString(), kPath.toStdString(), TestFile("introspection.out")});
  ASSERT_TRUE(introspection);
  ASSERT_EQ(introspection->Wait(kPatience), 0);
  const QString seen = ReadAll(TestFile("introspection.out"));
  // The strings follow gdbus's printed form, with two spaces after "in", so they also check each
  // argument's type and name and each property's type (s or x).
  for (const char* member :
       {"RestNow();", "Postpone(in  i seconds);", "Pause(in  i minutes);", "Resume();", "ShowMainWindow();",
        "readonly s State", "readonly x NextRest", "readonly x PausedUntil"}) {
    EXPECT_TRUE(seen.contains(QLatin1String(member))) << member << " missing from:\n" << seen.toStdString();
  }

  EXPECT_EQ(Property(QStringLiteral("State")).toString(), QStringLiteral("working"));
  // The default plan puts the next rest 3600 seconds away, with 120 seconds of slack.
  EXPECT_NEAR(SecondsFromNow(Property(QStringLiteral("NextRest"))), 60 * 60, 120) << "the default plan's hour";
  EXPECT_EQ(Property(QStringLiteral("PausedUntil")).toLongLong(), 0);
  QDBusMessage getAll = QDBusMessage::createMethodCall(kName, kPath, kProperties, QStringLiteral("GetAll"));
  getAll.setArguments({kName});
  const QDBusMessage all = Connection->call(getAll);
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  // QVariantMap keys come out in ascending order, so the list is alphabetical whatever order the
  // reply used.
  EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().front()).keys(),
            (QStringList{QStringLiteral("NextRest"), QStringLiteral("PausedUntil"), QStringLiteral("State")}));

  QDBusMessage set = QDBusMessage::createMethodCall(kName, kPath, kProperties, QStringLiteral("Set"));
  set.setArguments({kName, QStringLiteral("State"), QVariant::fromValue(QDBusVariant(QStringLiteral("paused")))});
  // The properties are read-only, so setting State must fail.
  EXPECT_EQ(Connection->call(set).type(), QDBusMessage::ErrorMessage) << "read only";
}

TEST_F(RemoteControlTest, PauseAndResumeFromTheCommandLineAreAnnounced) {
  // $0 is the bus address and $1 the file that receives every PropertiesChanged signal.
  auto monitor = ChildProcess::Start(
      {"sh", "-c",
       "exec dbus-monitor --address \"$0\" \"type='signal',interface='org.freedesktop.DBus.Properties',"
       "member='PropertiesChanged'\" >\"$1\"",
       Bus->Address(), TestFile("monitor.out")});
  ASSERT_TRUE(monitor);
  // dbus-monitor has registered its match once it has said so.
  ASSERT_TRUE(
      PumpUntil([] { return ReadAll(TestFile("monitor.out")).contains(QLatin1String("NameAcquired")); }, kPatience));

  EXPECT_EQ(Command({"--pause", "30"}), 0);
  EXPECT_EQ(Property(QStringLiteral("State")).toString(), QStringLiteral("paused"));
  // --pause takes minutes: 30 gives a PausedUntil about 1800 seconds ahead, within 60.
  EXPECT_NEAR(SecondsFromNow(Property(QStringLiteral("PausedUntil"))), 30 * 60, 60);
  QString status;
  EXPECT_EQ(Command({"--status"}, &status), 0);
  EXPECT_TRUE(status.startsWith(QStringLiteral("State: paused\nNextRest: "))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("\nPausedUntil: "))) << status.toStdString();
  // The signals may arrive after the command has returned, so the monitor's file is polled;
  // dbus-monitor prints string arguments as string "…".
  EXPECT_TRUE(PumpUntil(
      [] {
        const QString seen = ReadAll(TestFile("monitor.out"));
        return seen.contains(QLatin1String("string \"State\"")) && seen.contains(QLatin1String("string \"paused\"")) &&
               seen.contains(QLatin1String("string \"PausedUntil\""));
      },
      kPatience))
      << ReadAll(TestFile("monitor.out")).toStdString();

  EXPECT_EQ(Command({"--resume"}), 0);
  EXPECT_EQ(Property(QStringLiteral("State")).toString(), QStringLiteral("working"));
  EXPECT_EQ(Property(QStringLiteral("PausedUntil")).toLongLong(), 0);
  EXPECT_TRUE(PumpUntil([] { return ReadAll(TestFile("monitor.out")).contains(QLatin1String("string \"working\"")); },
                        kPatience));
  EXPECT_EQ(Command({"--status"}, &status), 0);
  // A status taken while working has no PausedUntil line.
  EXPECT_FALSE(status.contains(QStringLiteral("PausedUntil"))) << status.toStdString();

  // The same through the bus: a pause replaces the one that lasts.
  EXPECT_EQ(Call(QStringLiteral("Pause"), {QVariant(int32_t(90))}).type(), QDBusMessage::ReplyMessage);
  // The second pause replaces the first: 1440 minutes is 86400 seconds, and the next rest moves to
  // the end of that pause.
  EXPECT_EQ(Call(QStringLiteral("Pause"), {QVariant(int32_t(1440))}).type(), QDBusMessage::ReplyMessage);
  EXPECT_NEAR(SecondsFromNow(Property(QStringLiteral("PausedUntil"))), 24 * 3600, 60);
  EXPECT_NEAR(SecondsFromNow(Property(QStringLiteral("NextRest"))), 24 * 3600, 60) << "offered at the pause's end";
  EXPECT_EQ(Call(QStringLiteral("Resume")).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Property(QStringLiteral("PausedUntil")).toLongLong(), 0);
}

TEST_F(RemoteControlTest, ArgumentsOutOfRangeAreAnsweredWithAnError) {
  struct TCase {
    const char* Method;
    QVariantList Arguments;
  };
  // Pause takes 1440 (accepted in another test) but not 1441, 0 or negatives; Postpone takes 600
  // but not 7201, 0 or -60. A wrong type, a missing argument or an extra argument may be answered
  // with UnknownMethod instead of InvalidArgs.
  const TCase cases[] = {
      {"Pause", {QVariant(int32_t(0))}},      {"Pause", {QVariant(int32_t(1441))}},
      {"Pause", {QVariant(int32_t(-5))}},     {"Pause", {QVariant(uint32_t(4000000000u))}},
      {"Pause", {QStringLiteral("30")}},      {"Pause", {}},
      {"Postpone", {QVariant(int32_t(0))}},   {"Postpone", {QVariant(int32_t(7201))}},
      {"Postpone", {QVariant(int32_t(-60))}}, {"Postpone", {QVariant(int32_t(60)), QVariant(int32_t(60))}},
      {"RestNow", {QVariant(int32_t(1))}},
  };
  for (const TCase& c : cases) {
    const QDBusMessage reply = Call(QString::fromLatin1(c.Method), c.Arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.Method;
    EXPECT_TRUE(reply.errorName() == kInvalidArgs ||
                reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
        << c.Method << ": " << reply.errorName().toStdString();
  }
  // Here the signature matches, so the range check itself must give InvalidArgs.
  EXPECT_EQ(Call(QStringLiteral("Pause"), {QVariant(int32_t(0))}).errorName(), kInvalidArgs);
  EXPECT_EQ(Call(QStringLiteral("Nothing")).type(), QDBusMessage::ErrorMessage);
  // A bad command line exits with 2; a command with no running instance exits with 1, as a later
  // test checks.
  EXPECT_EQ(Command({"--pause", "0"}), 2);
  EXPECT_EQ(Command({"--pause", "soon"}), 2);
  EXPECT_EQ(Command({"--pause"}), 2);
  // Wait with no time returns an empty result while the process is still alive.
  EXPECT_FALSE(Program->Wait(0ms)) << "the program still runs";
  EXPECT_EQ(Property(QStringLiteral("State")).toString(), QStringLiteral("working")) << "and nothing changed";
}

TEST_F(RemoteControlTest, PostponeMovesTheNextRestOnceAndShowMainWindowOpensIt) {
  const int64_t before = Property(QStringLiteral("NextRest")).toLongLong();
  const QDBusMessage postponed = Call(QStringLiteral("Postpone"), {QVariant(int32_t(600))});
  ASSERT_EQ(postponed.type(), QDBusMessage::ReplyMessage) << postponed.errorMessage().toStdString();
  // The first Postpone moves the next rest by 600 seconds, with 2 seconds of slack for the clock
  // ticking between the reads.
  EXPECT_NEAR(Property(QStringLiteral("NextRest")).toLongLong() - before, 600, 2);
  const QDBusMessage again = Call(QStringLiteral("Postpone"), {QVariant(int32_t(600))});
  EXPECT_EQ(again.errorName(), kRefused) << "postponed already";

  WindowMatch main;
  main.Name = QStringLiteral("伏案宝");
  main.Pid = Program->Pid();
  main.TopLevel = true;
  main.OverrideRedirect = false;
  // The plan written in SetUpTestSuite makes the program start with no main window.
  ASSERT_TRUE(Desktop->FindWindows(main).empty()) << "the program started in the notification area";
  EXPECT_EQ(Call(QStringLiteral("ShowMainWindow")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(Desktop->FindWindow(main, kPatience)) << "the main window did not open";
}

TEST_F(RemoteControlTest, RestNowOpensTheRestScreenAndIsRefusedWhileItIsUp) {
  const QDBusMessage reply = Call(QStringLiteral("RestNow"));
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  ASSERT_TRUE(WaitForState(QStringLiteral("resting")));
  // Polled, since the refusal holds only once the rest screen is up.
  EXPECT_TRUE(PumpUntil([] { return Call(QStringLiteral("RestNow")).errorName() == kRefused; }, kPatience))
      << "the rest screen is up";
  EXPECT_EQ(Command({"--rest-now"}), 2);
  // The rest screen holds the program until it closes; the next test starts its own.
  Program.reset();
}

TEST_F(RemoteControlTest, WithoutARunningInstanceTheCommandLineSaysSo) {
  Program.reset();
  // Waits until the name has left the bus, so the commands below find no instance.
  ASSERT_TRUE(PumpUntil([] { return !Connection->interface()->isServiceRegistered(kName).value(); }, kPatience));
  EXPECT_EQ(Command({"--status"}), 1);
  EXPECT_EQ(Command({"--resume"}), 1);
  // A unix path where this test started no daemon stands for a session with no bus at all.
  EXPECT_EQ(Command({"--status"}, nullptr, "unix:path=" + TestFile("no-bus")), 1) << "no session bus at all";
}

// The lines of the framework's log that hold the text.
int LogLinesWith(const QString& text) {
  const QString master = QDir::homePath() + QStringLiteral("/Documents/澄石工作室/Data/Master.db");
  sqlite3* db = nullptr;
  int count = 0;
  // Read-only, with a 10-second busy timeout so that writes by the program wait rather than fail
  // the query.
  if (sqlite3_open_v2(master.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    const QByteArray part = text.toUtf8();
    if (sqlite3_prepare_v2(db, "select count(*) from YBC_LOG where instr(LogText, ?) > 0", -1, &statement, nullptr) ==
        SQLITE_OK) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes before part goes out of scope.
      sqlite3_bind_text(statement, 1, part.constData(), int(part.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  // 0 when the database cannot be opened or queried, so a missing log counts as no lines.
  return count;
}

TEST_F(RemoteControlTest, WithoutASessionBusTheProgramRunsAndSaysSoOnce) {
  Program.reset();
  // The count from before the start excludes lines from earlier runs: with 3 found now, the poll
  // below waits for exactly 4.
  const int before = LogLinesWith(QStringLiteral("no session bus"));
  // $0 is the unusable bus address, $1 the display and $2 the program; DISPLAY and the xcb
  // platform are set in the script itself.
  auto alone = ChildProcess::Start(
      {"sh", "-c", "export DBUS_SESSION_BUS_ADDRESS=\"$0\" DISPLAY=\"$1\" QT_QPA_PLATFORM=xcb; exec \"$2\"",
       "unix:path=" + TestFile("no-bus"), Desktop->Display(), YBC_PROGRAM});
  ASSERT_TRUE(alone);
  // A docked tray icon shows the program came up without the bus.
  ASSERT_TRUE(Desktop->FindTrayIcon(alone->Pid(), kPatience)) << "the tray icon did not dock";
  EXPECT_TRUE(PumpUntil([&] { return LogLinesWith(QStringLiteral("no session bus")) == before + 1; }, kPatience))
      << "one line in the log";
  // The program must still be running after logging its single line.
  EXPECT_FALSE(alone->Wait(0ms)) << "it still runs";
}

}  // namespace
}  // namespace ybc::test

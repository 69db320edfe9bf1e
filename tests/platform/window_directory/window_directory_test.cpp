// Single instance across two real processes: finding a window by exact class and title in
// another process, and a synchronous, acknowledged message to it.
#include "platform/window_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <tuple>

#include "abi/ybc_framework.h"
#include "base/text.h"
#include "core/manager.h"
#include "core_application.h"

namespace {

// These are the class and title an owner is started with. The lookups below vary them by letter
// case, a trailing space or emptiness, and expect only the exact pair to match.
const QString kClass = QStringLiteral("TYBCOfficeMainForm");
// Short, so that owners that never answer cost the tests little time.
constexpr std::chrono::milliseconds kAnswerTimeout{1000};
const QString kTitle = QString::fromUtf16(u"伏案宝");

// Each test gets its own temporary directory. FFolder is the windows folder shared with the owner
// processes, and FRecord is a file in which an owner writes each message it handled. FFolder and
// FRecord are declared after FDir, so FDir.path() is already valid when the initializer list uses
// it.
class WindowDirectoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ybc::test::EnsureCoreApplication(); }

  WindowDirectoryTest()
      : FFolder(FDir.path() + QStringLiteral("/windows/")), FRecord(FDir.filePath(QStringLiteral("record"))) {
    // The directory is built after FFolder, with the short answer timeout, so every lookup in a
    // test uses the same folder as its owners.
    FDirectory = platform::WindowDirectoryAt(FFolder, kAnswerTimeout);
  }
  ~WindowDirectoryTest() override {
    // The destructor body runs before the members are destroyed, so the owners are ended before
    // FDir removes the folder they work in.
    for (auto& process : FOwners) {
      process->kill();
      process->waitForFinished(2000);
    }
  }

  // Starts a window owner in another process and waits until its window can be found.
  // delay: the handler's delay in milliseconds, or "hang" for an owner that never answers.
  QProcess& StartOwner(const QString& className, const QString& title, const QString& delay = QStringLiteral("0")) {
    auto process = std::make_unique<QProcess>();
    // The owner's arguments are folder, class, title, record path and delay, and it prints "ready"
    // once its window can be found. Failures below are only recorded, so the process still goes
    // into FOwners and the destructor ends it.
    process->start(QStringLiteral(WINDOW_OWNER), {FFolder, className, title, FRecord, delay});
    EXPECT_TRUE(process->waitForStarted(5000));
    EXPECT_TRUE(process->waitForReadyRead(5000));
    EXPECT_EQ(process->readLine().trimmed(), "ready");
    FOwners.push_back(std::move(process));
    return *FOwners.back();
  }

  QString Record() const {
    QFile file(FRecord);
    // An empty string stands for a record that was never written.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir FDir;
  QString FFolder;
  QString FRecord;
  std::shared_ptr<platform::IWindowDirectory> FDirectory;
  std::vector<std::unique_ptr<QProcess>> FOwners;
};

TEST_F(WindowDirectoryTest, FindsAnotherProcesssWindowByExactClassAndTitle) {
  StartOwner(kClass, kTitle);
  struct Case {
    QString ClassName, Title;
    bool Found;
  };
  const Case cases[] = {
      {kClass, kTitle, true},
      {kClass, QStringLiteral("other"), false},
      {QStringLiteral("tybcofficemainform"), kTitle, false},
      {kClass, kTitle + u' ', false},
      {QString(), kTitle, false},
      {kClass, QString(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FDirectory->FindWindow(c.ClassName, c.Title).has_value(), c.Found)
        << c.ClassName.toStdString() << " / " << c.Title.toStdString();
  }
}

TEST_F(WindowDirectoryTest, TitlesDifferingOnlyInCaseAreNotTheSameWindow) {
  StartOwner(QStringLiteral("C"), QStringLiteral("Main Window"));
  EXPECT_FALSE(FDirectory->FindWindow(QStringLiteral("C"), QStringLiteral("main window")));
  EXPECT_FALSE(FDirectory->FindWindow(QStringLiteral("C"), QStringLiteral("MAIN WINDOW")));
  EXPECT_TRUE(FDirectory->FindWindow(QStringLiteral("C"), QStringLiteral("Main Window")));
}

TEST_F(WindowDirectoryTest, SendReturnsOnlyAfterTheOwnerHandledTheMessage) {
  // The owner's handler waits 300 ms, so a send that returned before handling would find the
  // record still empty.
  StartOwner(kClass, kTitle, QStringLiteral("300"));
  const auto window = FDirectory->FindWindow(kClass, kTitle);
  ASSERT_TRUE(window);
  const auto result = FDirectory->SendMessage(*window, YBCM_ACTIVATE, 0, 0);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, 42);
  // No waiting here: the owner wrote its record before it acknowledged.
  EXPECT_EQ(Record(), QStringLiteral("message 5685 0 0\n"));
}

TEST_F(WindowDirectoryTest, AWindowOfAProcessThatDiedIsGoneWithItsSocket) {
  QProcess& owner = StartOwner(kClass, kTitle);
  const auto window = FDirectory->FindWindow(kClass, kTitle);
  ASSERT_TRUE(window);
  owner.kill();
  owner.waitForFinished(5000);
  EXPECT_FALSE(FDirectory->FindWindow(kClass, kTitle));
  // The window found before the kill no longer takes a message either.
  EXPECT_FALSE(FDirectory->SendMessage(*window, YBCM_ACTIVATE, 0, 0));
  // Listing QDir::System as well as Files includes sockets, so nothing the dead owner left may
  // remain.
  EXPECT_TRUE(QDir(FFolder).entryList(QDir::System | QDir::Files).isEmpty());
}

TEST_F(WindowDirectoryTest, AClosedWindowIsNoLongerFound) {
  QProcess& owner = StartOwner(kClass, kTitle);
  const auto window = FDirectory->FindWindow(kClass, kTitle);
  ASSERT_TRUE(window);
  // Both parameters, the negative one included, reach the owner as sent. YBCM_CLOSE makes the
  // owner exit, which the wait checks.
  EXPECT_TRUE(FDirectory->SendMessage(*window, YBCM_CLOSE, 7, -3));
  EXPECT_TRUE(owner.waitForFinished(5000));
  EXPECT_EQ(Record(), QStringLiteral("message 5690 7 -3\n"));
  EXPECT_FALSE(FDirectory->FindWindow(kClass, kTitle));
}

TEST_F(WindowDirectoryTest, ADirectoryOpenToOthersIsNotUsed) {
  StartOwner(kClass, kTitle);
  // Mode 0755 lets group and others read and enter the folder, and then both lookup and Publish
  // refuse it. Once 0700 is back, the same directory finds the window again, so the mode is
  // checked on each use.
  ASSERT_EQ(::chmod(QFile::encodeName(FFolder).constData(), 0755), 0);
  EXPECT_FALSE(FDirectory->FindWindow(kClass, kTitle));
  EXPECT_THROW((void)FDirectory->Publish(QStringLiteral("x"), QStringLiteral("y"), {}), std::runtime_error);
  ASSERT_EQ(::chmod(QFile::encodeName(FFolder).constData(), 0700), 0);
  EXPECT_TRUE(FDirectory->FindWindow(kClass, kTitle));
}

TEST_F(WindowDirectoryTest, RegisteringASecondInstanceActivatesTheFirst) {
  StartOwner(kClass, kTitle, QStringLiteral("200"));
  ybc::TYBCRecursiveMutex lock;
  ybc::TYBCManagerServices services;
  services.FrameworkLock = &lock;
  services.DocumentsFolder = FDir.path() + QStringLiteral("/Documents/");
  services.Windows = FDirectory;
  // The manager is given the directory as its window service, so RegisterApplication finds the
  // running owner by class and title.
  auto manager = ybc::MakeObject<ybc::TYBCManager, IYBCManager>(std::move(services));
  YBCBool proceed = YBC_TRUE;
  ASSERT_EQ(manager->RegisterApplication(1003, ybc::QBStr(kTitle), YBC_TRUE, ybc::QBStr(kClass), ybc::QBStr(kTitle),
                                         YBC_TRUE, nullptr, &proceed),
            YBC_S_OK);
  // The first instance is found, so this start is told not to go on. The record matches the one a
  // direct YBCM_ACTIVATE send leaves.
  EXPECT_EQ(proceed, YBC_FALSE);
  EXPECT_EQ(Record(), QStringLiteral("message 5685 0 0\n"));
  // A differently titled program goes on.
  ASSERT_EQ(manager->RegisterApplication(1003, ybc::QBStr(kTitle), YBC_TRUE, ybc::QBStr(kClass),
                                         ybc::QBStr(QStringLiteral("other")), YBC_TRUE, nullptr, &proceed),
            YBC_S_OK);
  EXPECT_EQ(proceed, YBC_TRUE);
}

// A second start against a first instance that never answers: registration ends within the
// bound with the failure status and continueStart false, and says so on standard error.
class HungInstanceTest : public WindowDirectoryTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Registers as the program does; the status, continueStart and what the manager said.
  std::tuple<YBCResult, YBCBool, QStringList> SecondStart() {
    ybc::TYBCRecursiveMutex lock;
    QStringList said;
    ybc::TYBCManagerServices services;
    services.FrameworkLock = &lock;
    services.DocumentsFolder = FDir.path() + QStringLiteral("/Documents/");
    services.Windows = FDirectory;
    // Report collects each line the manager says; the test expects exactly one.
    services.Report = [&said](const QString& line) { said.push_back(line); };
    auto manager = ybc::MakeObject<ybc::TYBCManager, IYBCManager>(std::move(services));
    YBCBool proceed = YBC_TRUE;
    const YBCResult status = manager->RegisterApplication(1003, ybc::QBStr(kTitle), YBC_TRUE, ybc::QBStr(kClass),
                                                          ybc::QBStr(kTitle), YBC_TRUE, nullptr, &proceed);
    return {status, proceed, said};
  }
};

TEST_P(HungInstanceTest, ASecondStartEndsWithinTheBoundAndSaysWhy) {
  StartOwner(kClass, kTitle, QString::fromUtf8(GetParam()));
  const auto start = std::chrono::steady_clock::now();
  const auto [status, proceed, error] = SecondStart();
  // With the 1000 ms timeout the bound is 5 s: twice the timeout plus 3 s of slack.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kAnswerTimeout * 2 + std::chrono::seconds(3));
  EXPECT_EQ(status, YBC_E_UNEXPECTED);
  EXPECT_EQ(proceed, YBC_FALSE);
  ASSERT_EQ(error.size(), 1) << "one line: " << error.join(u'|').toStdString();
  EXPECT_TRUE(error.first().startsWith(kTitle + QStringLiteral(": "))) << error.first().toStdString();
  EXPECT_TRUE(error.first().contains(QStringLiteral("does not answer"))) << error.first().toStdString();
  // An empty record shows that no message was handled, whether the owner was hung or stuck in its
  // handler.
  EXPECT_EQ(Record(), QString()) << "the hung owner handled nothing";
}

// "hang": the owner's socket accepts and nothing reads it; "60000": its event loop is stuck in
// a handler, so the probe is answered and the message is not.
INSTANTIATE_TEST_SUITE_P(Owners, HungInstanceTest, ::testing::Values("hang", "60000"), [](const auto& owner) {
  // The test name comes from the first letter: "hang" gives Hung, and "60000" gives
  // StuckInHandler.
  return std::string(owner.param[0] == 'h' ? "Hung" : "StuckInHandler");
});

TEST_F(WindowDirectoryTest, OfTwoClaimsOfTheSameTextsOneHoldsUntilItGoes) {
  // TryLock returns a holder object or null. The claim is keyed by class and title, and it is
  // released when the holder is destroyed.
  auto first = FDirectory->TryLock(kClass, kTitle);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FDirectory->TryLock(kClass, kTitle), nullptr) << "held, also against this process";
  EXPECT_NE(FDirectory->TryLock(kClass, QStringLiteral("other")), nullptr) << "other texts are another claim";
  first.reset();
  EXPECT_NE(FDirectory->TryLock(kClass, kTitle), nullptr) << "free once the holder went";
}

TEST_F(WindowDirectoryTest, AnOwnerThatNeverAnswersIsReportedNotWaitedFor) {
  StartOwner(kClass, kTitle, QStringLiteral("hang"));
  const auto start = std::chrono::steady_clock::now();
  // FindWindow throws, rather than returning empty, when the matching owner does not answer, and
  // it gives up within the timeout plus 3 s of slack.
  EXPECT_THROW((void)FDirectory->FindWindow(kClass, kTitle), platform::WindowNotAnswering);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kAnswerTimeout + std::chrono::seconds(3));
  // Other texts are not held up by it.
  EXPECT_FALSE(FDirectory->FindWindow(kClass, QStringLiteral("other")));
}

}  // namespace

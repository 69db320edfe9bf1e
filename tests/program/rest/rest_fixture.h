// The rest windows on the product's skin, offscreen, with the controller, the hook library, the screen saver and the
// screens' pictures under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/office_controller.h"
#include "core/office_windows.h"
#include "rest/rest_windows.h"
#include "skin/skin_unit.h"

namespace office::test {

// The controller as the rest windows reach it.
class TFakeController final : public IOfficeController {
 public:
  void StartRest(bool immediate) override {
    StartedRests.push_back(immediate);
    if (OnStartRest) OnStartRest();
  }
  void PostponeRest(uint16_t seconds) override { Postponed.push_back(seconds); }
  double NextRestTime() const override { return 0; }
  uint32_t WorkSeconds() const override { return Worked; }
  bool QueryStatistics(const QString&, ybc::ComPtr<IYBCData>&) override { return false; }
  bool QueryDailyStatistics(int64_t, int64_t, ybc::ComPtr<IYBCData>&) override { return false; }
  std::map<int64_t, int64_t> ShortBreaksTaken(int64_t, int64_t) override { return {}; }
  double Now() const override { return 0; }
  void AddExercise() override {
    ++Exercises;
    if (FailExercise) throw std::runtime_error("the statistics cannot be written");
  }
  void ApplyTestPlan() override {}
  TShortBreakPlan ShortBreakPlan() const override { return {}; }
  bool ConfirmRestNow() override { return true; }
  bool InputCountsAvailable() const override { return true; }
  THealthTest& HealthTest() override { return Test; }

  std::vector<bool> StartedRests;
  std::function<void()> OnStartRest;
  std::vector<uint16_t> Postponed;
  uint32_t Worked = 3600 + 5 * 60;
  int Exercises = 0;
  bool FailExercise = false;
  THealthTest Test;
};

class TFakeSuspension final : public platform::ScreenSaverSuspension {
 public:
  explicit TFakeSuspension(int& alive) : FAlive(alive) { ++FAlive; }
  ~TFakeSuspension() override { --FAlive; }
  bool ServerSuspended() const override { return true; }
  bool SessionInhibited() const override { return false; }

 private:
  int& FAlive;
};

class RestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ybc::StartSkinUnitWithPackage(QStringLiteral(YBC_SKIN_PACKAGE)); }

  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    Context.ProgramFolder = Folder.path() + u'/';
    Context.ActivateWindow = [this](uintptr_t window) {
      Activated.push_back(window);
      return true;
    };
    Context.ProhibitHotkey = [this](bool prohibit) { Hotkeys.push_back(prohibit); };
    Context.SuspendScreenSaver = [this] { return std::make_unique<TFakeSuspension>(Suspended); };
    Context.CaptureScreen = [this](QScreen*) { return Capture; };
    // The tests count the seconds themselves unless they want the timer.
    Context.SecondMs = 3600 * 1000;
    Capture = QImage(16, 16, QImage::Format_RGB32);
    Capture.fill(Qt::white);
  }

  // Writes a file of the program folder, its folders included.
  void WriteFile(const QString& name, const QByteArray& bytes) const {
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QFileInfo(Folder.filePath(name)).path()));
    QFile file(Folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // Runs the script from inside the modal loop that run starts, and gives run's result. A
  // script that no loop ran is dropped with the call.
  template <class Run>
  static auto Modal(Run run, std::function<void()> script) {
    const QObject scope;
    QTimer::singleShot(0, &scope, [script = std::move(script)] { script(); });
    return run();
  }

  QTemporaryDir Folder;
  // The rest windows on the context as the test left it.
  TRestWindows Windows() { return TRestWindows(Context, Controller); }

  TFakeController Controller;
  TRestWindowsContext Context;
  QImage Capture;
  std::vector<uintptr_t> Activated;
  std::vector<bool> Hotkeys;
  int Suspended = 0;
};

}  // namespace office::test

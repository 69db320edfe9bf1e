// The activity and rest model on a real application database, driven by hand: a tick
// counter, a wall clock, an activity hook and windows that move only when a test says so.
#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/office_db.h"
#include "core/qt_text.h"
#include "office_doubles.h"
#include "program_registration.h"

namespace office::test {

class TFakeWindows final : public IOfficeWindows {
 public:
  YBCHandle CreateRemindPopup() override {
    ++PopupsCreated;
    Popup = ++FNextHandle;
    return Popup;
  }
  void ShowRemindPopupSliding(YBCHandle popup) override { SlidIn.push_back(popup); }
  bool WindowExists(YBCHandle window) const override { return window != 0 && window == Popup; }
  void CloseRemindPopup(YBCHandle popup) override {
    ClosedPopups.push_back(popup);
    if (popup == Popup) Popup = 0;
  }
  int32_t ShowRestScreen(uint16_t seconds) override {
    RestScreens.push_back(seconds);
    struct TModal {
      bool& Up;
      explicit TModal(bool& up) : Up(up) { Up = true; }
      ~TModal() { Up = false; }
    } modal(Modal);
    return OnRestScreen ? OnRestScreen(seconds) : kClosedByCountdown;
  }
  bool ModalWindowUp() const override { return Modal; }
  bool ConfirmRestNow() override { return true; }
  void ShowShortBreak(uint16_t seconds, std::function<void()> ended) override {
    ShortBreaks.push_back(seconds);
    EndShortBreak = std::move(ended);
  }

  // The popup closes ("十分钟后提醒", or the rest it started is over).
  void ClosePopup() { Popup = 0; }

  static constexpr int32_t kClosedByCountdown = 2;
  int PopupsCreated = 0;
  YBCHandle Popup = 0;
  std::vector<YBCHandle> SlidIn;
  std::vector<YBCHandle> ClosedPopups;
  std::vector<uint16_t> RestScreens;
  std::vector<uint16_t> ShortBreaks;    // the seconds of each card shown
  std::function<void()> EndShortBreak;  // the last card's end, as its countdown or a click tells it
  std::function<int32_t(uint16_t)> OnRestScreen;
  bool Modal = false;
  // What the model told of schedule changes: never with a balloon.
  std::vector<bool> ScheduleChanges;

 private:
  YBCHandle FNextHandle = 0x1000;
};

// Opens the application database file itself, apart from the framework, to look and to
// meddle.
class TDirectDatabase {
 public:
  explicit TDirectDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + path);
    }
    sqlite3_busy_timeout(FDb, 10000);
  }
  TDirectDatabase(const TDirectDatabase&) = delete;
  TDirectDatabase& operator=(const TDirectDatabase&) = delete;
  ~TDirectDatabase() { sqlite3_close(FDb); }

  void Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string text = error != nullptr ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(sql + ": " + text);
    }
  }
  // The rows of a select, column name to integer value.
  std::vector<std::map<std::string, int64_t>> Rows(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(FDb));
    }
    std::vector<std::map<std::string, int64_t>> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        row[sqlite3_column_name(statement, i)] = sqlite3_column_int64(statement, i);
      }
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* FDb = nullptr;
};

class OfficeDBTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterProgram(Manager, Config);
    if (HasFatalFailure()) return;
    ybc::BStr folder;
    ybc::Check(Manager->GetDataFolder(folder.Out()));
    DatabasePath = folder.Utf8() + "AppData.db";
  }
  static void TearDownTestSuite() {
    Config.Reset();
    Manager.Reset();
  }

  void SetUp() override {
    ybc::ComPtr<IYBCDatabase> created;  // makes sure the file and YBC_CONFIG exist
    ybc::Check(Manager->OpenAppDatabase(created.Out()));
    Direct().Execute(
        "drop table if exists Profile; drop table if exists Statistics; drop table if exists ShortBreaks; delete from "
        "YBC_CONFIG;");
    FStartupFolder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/");
    QDir(FStartupFolder).removeRecursively();
  }
  void TearDown() override { Model.reset(); }

  TYBCOfficeDBContext Context(ybc::ComPtr<IYBCManager> manager = Manager) {
    TYBCOfficeDBContext context;
    context.Manager = std::move(manager);
    context.Config = Config;
    context.Ticks = &Ticks;
    context.Hook = &Hook;
    context.Clock = &Clock;
    context.Windows = &Windows;
    context.ScheduleChanged = [this] { Windows.ScheduleChanges.push_back(false); };
    context.ScreenSaverRunning = [this] { return ScreenSaver; };
    context.Calls = &Calls;
    context.StartupFolder = FStartupFolder;
    context.ProgramFile = QStringLiteral("/opt/伏案 宝/YBOffice");
    context.Report = [this](const QString& line) { Reports.push_back(line); };
    return context;
  }
  TYBCOfficeDB& Make(ybc::ComPtr<IYBCManager> manager = Manager) {
    Model = std::make_unique<TYBCOfficeDB>(Context(std::move(manager)));
    return *Model;
  }

  // Time passes in timer ticks of Step milliseconds (500 in the program; more where the
  // test does not look at single ticks). The wall clock moves along.
  void Run(uint32_t milliseconds, uint32_t step = 500) {
    for (uint32_t passed = 0; passed < milliseconds; passed += step) {
      Ticks.Advance(step);
      Clock.Value += step / kMillisecondsPerDay;
      Model->TimerTick();
    }
  }
  void Flush() { Run(20 * 500); }

  static TDirectDatabase Direct() { return TDirectDatabase(DatabasePath); }
  static std::map<std::string, int64_t> Day(int64_t day) {
    const auto rows = Direct().Rows("select * from Statistics where StatisticalDate = " + std::to_string(day));
    return rows.empty() ? std::map<std::string, int64_t>{} : rows.front();
  }
  static size_t Days() { return Direct().Rows("select * from Statistics").size(); }

  // Seconds between two date-times, rounded.
  static int64_t SecondsBetween(double from, double to) { return std::llround((to - from) * 86400.0); }

  static inline ybc::ComPtr<IYBCManager> Manager;
  static inline ybc::ComPtr<IYBCConfig> Config;
  static inline std::string DatabasePath;

  platform::ManualTickSource Ticks{kStartTick};
  TFakeHook Hook{Ticks};
  TFakeClock Clock;
  TFakeWindows Windows;
  TFakeCallDetector Calls;
  bool ScreenSaver = false;
  QStringList Reports;
  QString FStartupFolder;
  std::unique_ptr<TYBCOfficeDB> Model;
};

}  // namespace office::test

// The program on a test desktop (Xvfb, jwm with its tray, picom), driven by real clicks and
// keys: the health test answered on its pages, the usage report opened from the tray menu and
// switched to "本月" with its chart, and the export written through the file dialog.
// Screenshots land in build/<preset>/screenshots/ for a person to look at.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "child_process.h"
#include "core/office_date.h"
#include "test_desktop.h"

namespace {

using namespace std::chrono_literals;
using ybc::test::ChildProcess;
using ybc::test::TestDesktop;

// The page area of the main window and the page heights, from the skin.
const QPoint kPageArea(5, 44);
constexpr int kFrame = 44 + 36;  // title strip and status bar around a page

// Left and Top of a section of the committed skin configuration; negative values count from
// the page's right edge.
QPoint SkinPlace(const QString& section, int pageWidth = 390) {
  QFile file(QStringLiteral(YBC_SKIN_INI));
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::map<QString, int> keys;
  bool inside = false;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith(u'[')) {
      inside = line == u'[' + section + u']';
    } else if (inside && line.contains(u'=')) {
      keys[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    }
  }
  const int left = keys[QStringLiteral("Left")];
  return {left < 0 ? left + pageWidth : left, keys[QStringLiteral("Top")]};
}

// Waits up to the limit for the condition, looking every 50 ms. The limit is long, since a
// busy machine is slow, and only spent when something is wrong.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QThread::msleep(50);
  }
  return true;
}

// Operation and rest hours of a fixture day, different from day to day.
int64_t OperationMs(const QDate& day) { return (2 * 60 + (day.day() * 37) % 300) * 60000LL; }
int64_t RestMs(const QDate& day) { return (day.day() % 4) * 15 * 60000LL; }
int64_t KeyStrokes(const QDate& day) { return 9000 + day.day() * 101; }

class PagesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ybc::test::TestDesktopOptions options;
    options.Compositor = true;
    std::string error;
    Desktop = TestDesktop::Start(options, &error);
    ASSERT_TRUE(Desktop) << error;
    Today = QDate::currentDate();
    WriteFixtureDays();
    Program = ChildProcess::Start({YBC_OFFICE_PROGRAM}, Desktop->Environment());
    ASSERT_TRUE(Program);
  }

  // Working days from the first of last month to yesterday, in the database the program opens.
  void WriteFixtureDays() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/澄石工作室/伏案宝/Data");
    ASSERT_TRUE(QDir().mkpath(folder));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(folder).filePath(QStringLiteral("AppData.db")).toUtf8().constData(), &db), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, sqlite3_close);
    std::string sql =
        "create table Statistics (StatisticalDate int not null, ComputerTime int64 not null default 0, OperationTime "
        "int64 not null default 0, MouseClick int not null default 0, MouseMove int not null default 0, MouseWheel "
        "int not null default 0, KeyStroke int not null default 0, RestNatural int not null default 0, RestSoftware "
        "int not null default 0, RestTime int64 not null default 0, Exercise int not null default 0, pRestInterval "
        "int not null, pRestTime int not null, primary key (StatisticalDate));";
    for (QDate day(Today.year(), Today.month(), 1); day < Today; day = day.addDays(1)) Days.push_back(day);
    for (QDate day = QDate(Today.year(), Today.month(), 1).addMonths(-1); day < Today; day = day.addDays(1)) {
      if (day.dayOfWeek() > 5) continue;
      sql += QStringLiteral("insert into Statistics values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, 60, 5);")
                 .arg(office::DayNumberOf(day))
                 .arg(OperationMs(day) + RestMs(day) + 1800000)
                 .arg(OperationMs(day))
                 .arg(2000 + day.day())
                 .arg(30000 + day.day())
                 .arg(500)
                 .arg(KeyStrokes(day))
                 .arg(day.day() % 3)
                 .arg(3)
                 .arg(RestMs(day))
                 .arg(day.day() % 2)
                 .toStdString();
    }
    Days.erase(std::remove_if(Days.begin(), Days.end(), [](const QDate& day) { return day.dayOfWeek() > 5; }),
               Days.end());
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  }

  // The main window while it shows: the program's visible window of that title that is as wide
  // as the main window (the tray icon's window may carry the title too).
  std::optional<QRect> Window() const {
    const auto found = Desktop->Xdotool(
        {"search", "--onlyvisible", "--pid", std::to_string(Program->Pid()), "--name", "^伏案宝$"}, 30s);
    if (!found) return std::nullopt;
    for (const QString& id : QString::fromStdString(*found).split(u'\n', Qt::SkipEmptyParts)) {
      const auto geometry = Desktop->WindowGeometry(uintptr_t(id.toULongLong()));
      if (geometry && geometry->width() == 400) return geometry;
    }
    return std::nullopt;
  }
  // The program's pop-up menu while it shows: a visible window of the program narrower than the
  // main window and taller than the tray icon.
  std::optional<QRect> PopupMenu() const {
    const auto found = Desktop->Xdotool({"search", "--onlyvisible", "--pid", std::to_string(Program->Pid())}, 30s);
    if (!found) return std::nullopt;
    for (const QString& id : QString::fromStdString(*found).split(u'\n', Qt::SkipEmptyParts)) {
      const auto geometry = Desktop->WindowGeometry(uintptr_t(id.toULongLong()));
      if (geometry && geometry->width() < 390 && geometry->height() > 100) return geometry;
    }
    return std::nullopt;
  }
  // Clicks item Index (from 0) of group Group (from 0) of a shown pop-up menu whose groups have
  // the given numbers of items, the groups parted by separator lines. The lines are found in a
  // column near the menu's right edge, where no item of these menus has text.
  void ClickMenuItem(const std::vector<int>& groups, size_t group, int index) const {
    std::optional<QRect> menu;
    std::vector<int> lines;
    // The menu is there once it is drawn: its separator lines are all seen.
    const bool drawn = WaitUntil([&] {
      menu = PopupMenu();
      if (!menu) return false;
      lines = MenuLines(*menu);
      return lines.size() == groups.size() + 1;
    });
    ASSERT_TRUE(menu) << "no menu";
    ASSERT_TRUE(drawn) << "separators found: " << lines.size() - 2;
    const int top = lines[group], height = lines[group + 1] - top;
    ClickAt(QPoint(menu->left() + 40, top + height * (2 * index + 1) / (2 * groups[group])));
  }
  // The top and bottom of a shown menu with the separator lines between, as seen now.
  std::vector<int> MenuLines(const QRect& menu) const {
    const QImage screen = Desktop->Screenshot();
    const int x = menu.right() - 30;
    std::map<QRgb, int> colours;
    for (int y = menu.top() + 3; y < menu.bottom() - 2; ++y) ++colours[screen.pixel(x, y)];
    if (colours.empty()) return {};
    const QRgb background =
        std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    std::vector<int> lines{menu.top()};
    for (int y = menu.top() + 3; y < menu.bottom() - 2; ++y) {
      const bool rule = screen.pixel(x, y) != background && screen.pixel(x - 40, y) == screen.pixel(x, y);
      if (rule && y > lines.back() + 2) lines.push_back(y);
    }
    lines.push_back(menu.bottom());
    return lines;
  }
  bool WaitForPageHeight(int pageHeight) const {
    return WaitUntil([&] {
      const auto window = Window();
      return window && window->height() == pageHeight + kFrame;
    });
  }
  bool WaitForHidden() const {
    return WaitUntil([&] { return !Window(); });
  }

  QImage Seen() const {
    const auto window = Window();
    return window ? Desktop->Screenshot().copy(*window) : QImage();
  }
  // Waits until what the window shows differs from Before.
  bool WaitForChange(const QImage& before) const {
    return WaitUntil([&] { return Seen() != before; });
  }
  // What the window shows once two looks in a row agree.
  QImage Steady() const {
    QImage last = Seen();
    WaitUntil([&] {
      QThread::msleep(150);
      QImage now = Seen();
      const bool same = now == last;
      last = std::move(now);
      return same;
    });
    return last;
  }
  // Clicks the element and waits until the window shows that the click took effect, so that
  // the next click meets the state this one made.
  void ClickAndSee(const QString& section, const char* what) const {
    const QImage before = Steady();
    ClickElement(section);
    ASSERT_TRUE(WaitForChange(before)) << what;
  }
  void Shot(const char* name) const {
    // Let the compositor show the last frame of an animation.
    QThread::msleep(300);
    QImage seen;
    WaitUntil([&] { return !(seen = Seen()).isNull(); });
    EXPECT_FALSE(ybc::test::SaveScreenshot(seen, name).empty()) << name;
  }

  void ClickAt(QPoint point) const {
    ASSERT_TRUE(Desktop->Xdotool({"mousemove", std::to_string(point.x()), std::to_string(point.y())}));
    ASSERT_TRUE(Desktop->Xdotool({"click", "1"}));
  }
  // A click a little inside the element's top left corner, Offset pixels further down the page.
  void ClickElement(const QString& section, int offset = 0) const {
    const auto window = Window();
    ASSERT_TRUE(window) << section.toStdString();
    ClickAt(window->topLeft() + kPageArea + SkinPlace(section) + QPoint(24, 10 + offset));
  }
  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments{"key", "--delay", "60"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    ASSERT_TRUE(Desktop->Xdotool(arguments));
  }

  std::unique_ptr<TestDesktop> Desktop;
  std::optional<ChildProcess> Program;
  QDate Today;
  std::vector<QDate> Days;  // the fixture's days of this month
};

TEST_F(PagesEndToEnd, HealthTestReportAndExportByClicks) {
  // First start: the welcome page.
  ASSERT_TRUE(WaitForPageHeight(256)) << "the welcome page did not show";
  Shot("e2e_welcome");

  // The health test, answer by answer.
  ClickElement(QStringLiteral("TYBCOfficeMirrorInitForm.Test"));
  ASSERT_TRUE(WaitForPageHeight(332)) << "question 1 did not show";
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest1Form.Answer3"), "answer 3 was not chosen");
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest1Form.Next"), "question 2 did not show");
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest2Form.Answer1"), "answer 1 was not ticked");
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest2Form.Answer3"), "answer 3 was not ticked");
  Shot("e2e_test_neck");
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest2Form.Next"), "question 3 did not show");
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest3Form.Next"), "question 4 did not show");
  ClickAndSee(QStringLiteral("TYBCOfficeMirrorTest4Form.Answer4"), "answer 4 was not chosen");
  ClickElement(QStringLiteral("TYBCOfficeMirrorTest4Form.Next"));
  ASSERT_TRUE(WaitForPageHeight(364)) << "the result did not show";
  Shot("e2e_test_result");
  ClickElement(QStringLiteral("TYBCOfficeMirrorTestResultForm.Execute"));
  ASSERT_TRUE(WaitForHidden()) << "accepting the plan hides the window";

  // The plan is the profile now: daily time 15, neck 45, hands 0, eyes 70.
  {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                         QStringLiteral("/澄石工作室/伏案宝/Data/AppData.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "select CSRate, DERate, MHRate, RestInterval, RestTime, NaturalRestEnabled, "
                                 "NaturalRestTime from Profile",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    std::vector<int> profile;
    for (int column = 0; column < 7; ++column) profile.push_back(sqlite3_column_int(statement, column));
    sqlite3_finalize(statement);
    EXPECT_EQ(profile, (std::vector<int>{60, 85, 15, 60, 10, 1, 10}));
  }

  // The report from the tray menu: a real click on the icon opens the menu.
  const auto icon = Desktop->FindTrayIcon(Program->Pid());
  ASSERT_TRUE(icon) << "no tray icon";
  const auto iconPlace = Desktop->WindowGeometry(*icon);
  ASSERT_TRUE(iconPlace);
  const QImage desktopBefore = Desktop->Screenshot();
  ClickAt(iconPlace->center());
  ASSERT_TRUE(WaitUntil([&] { return Desktop->Screenshot() != desktopBefore; })) << "no tray menu";
  ybc::test::SaveScreenshot(Desktop->Screenshot(), "e2e_tray_menu");
  // 打开主界面 | 马上休息 推迟休息 | 健康测试 使用报告 | 显示器优化 | the five settings | 退出; help
  // and feedback are hidden in a build that names no site.
  ClickMenuItem({1, 2, 2, 1, 5, 1}, 2, 1);
  ASSERT_TRUE(WaitForPageHeight(410)) << "the report did not show";
  Shot("e2e_report_today");

  // "本月" from the range menu under the range link (right-aligned, ending 24 pixels short of
  // the page's edge).
  {
    const auto window = Window();
    ASSERT_TRUE(window);
    const QImage menuBefore = Desktop->Screenshot();
    ClickAt(window->topLeft() + kPageArea +
            QPoint(390 - 24 - 8, SkinPlace("TYBCOfficeMirrorReportForm.Range").y() + 7));
    ASSERT_TRUE(WaitUntil([&] { return Desktop->Screenshot() != menuBefore; })) << "no range menu";
    ybc::test::SaveScreenshot(Desktop->Screenshot().copy(window->adjusted(0, 0, 0, 300)), "e2e_range_menu");
  }
  // 今天 昨天 前天 | 本周 上周 | 本月 上月 | 本年 去年
  ClickMenuItem({3, 2, 2, 2}, 2, 0);
  const int chart = 172;
  ASSERT_TRUE(WaitForPageHeight(410 + chart)) << "the page did not grow for its chart";
  // The chart's bars are in the skin's colours: operation green, rest orange.
  int green = 0, orange = 0;
  const QRect chartArea(kPageArea + SkinPlace("TYBCOfficeMirrorReportForm.Chart"), QSize(358, 164));
  const auto countBars = [&] {
    const QImage report = Seen();
    green = orange = 0;
    for (int y = chartArea.top(); y < std::min(chartArea.bottom() + 1, report.height()); ++y) {
      for (int x = chartArea.left(); x < std::min(chartArea.right() + 1, report.width()); ++x) {
        const QRgb pixel = report.pixel(x, y) & 0xFFFFFF;
        green += pixel == 0x8DBE35;
        orange += pixel == 0xF2A54A;
      }
    }
    return green > 200 && orange > 20;
  };
  // Drawn once the compositor has shown the chart.
  if (!Days.empty()) WaitUntil(countBars);
  Shot("report");
  if (!Days.empty()) {
    EXPECT_GT(green, 200) << "the month's bars";
    EXPECT_GT(orange, 20) << "the rests stacked on them";
  }

  // The export through the file dialog.
  const QString target = QDir::temp().filePath(QStringLiteral("report-export.csv"));
  ClickElement(QStringLiteral("TYBCOfficeMirrorReportForm.Export"), chart);
  ybc::test::WindowMatch dialog;
  dialog.Name = QStringLiteral("导出使用报告 — 伏案宝");  // Qt adds the program's name
  dialog.Pid = Program->Pid();
  const auto dialogWindow = Desktop->FindWindow(dialog, 30s);
  ASSERT_TRUE(dialogWindow) << "no file dialog";
  // Keys reach the dialog once the window manager has made it the active window.
  ASSERT_TRUE(WaitUntil([&] {
    const auto active = Desktop->Xdotool({"getactivewindow"});
    return active && uintptr_t(std::stoull("0" + *active)) == *dialogWindow;
  })) << "the file dialog did not become the active window";
  ybc::test::SaveScreenshot(Desktop->Screenshot(), "e2e_export_dialog");
  Keys({"ctrl+a"});
  ASSERT_TRUE(Desktop->Xdotool({"type", "--delay", "20", target.toStdString()}));
  Keys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return QFile::exists(target); })) << "nothing written";
  QFile csv(target);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("日期,伏案宝总运行时间(分钟)")));
  std::map<QDate, QStringList> byDate;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(u',');
    byDate[QDate::fromString(fields[0], Qt::ISODate)] = fields;
  }
  for (const QDate& day : Days) {
    ASSERT_TRUE(byDate.count(day)) << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(byDate[day][3].toLongLong(), KeyStrokes(day));
    EXPECT_DOUBLE_EQ(byDate[day][2].toDouble(), double(OperationMs(day)) / 60000);
  }
  for (const auto& [day, fields] : byDate) {
    EXPECT_TRUE(day == Today || std::find(Days.begin(), Days.end(), day) != Days.end())
        << "a day outside this month: " << fields.join(u',').toStdString();
  }
}

}  // namespace

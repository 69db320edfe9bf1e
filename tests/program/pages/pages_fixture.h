// The pages through the real tray controller, offscreen: the tray fixture with clicks on page
// elements, statistics rows written straight into the application database and a day clock
// set to any date.
#pragma once

#include <QTest>

#include "core/office_date.h"
#include "tray/main_form_skin_manager.h"
#include "tray_fixture.h"

namespace office::test {

// One Statistics row.
struct TStatisticsRow {
  QDate Date;
  int64_t ComputerTime = 0, OperationTime = 0, MouseClick = 0, MouseMove = 0, MouseWheel = 0, KeyStroke = 0;
  int64_t RestNatural = 0, RestSoftware = 0, RestTime = 0, Exercise = 0, RestInterval = 60, RestLength = 5;
};

class PagesTest : public TrayTest {
 protected:
  // The tray controller, shown, as a user opens it.
  TYBCOfficeMainForm& Open() {
    TYBCOfficeMainForm& form = Make();
    form.show();
    return form;
  }

  // The page window shown, as its class; nullptr for another page.
  template <class TPage>
  TPage* Shown() const {
    return Form && Form->Page() ? dynamic_cast<TPage*>(Form->Page()->MirrorForm()) : nullptr;
  }

  // A left click in the middle of a control, through the mouse events it would get.
  static void Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
  }

  // The day clock at 09:00 of the date.
  void SetToday(const QDate& date) { Clock.Value = DateTimeOf(QDateTime(date, QTime(9, 0))); }

  // Rows written as the model writes them, after the model made its tables; one statement.
  void Insert(const std::vector<TStatisticsRow>& rows) const {
    QStringList values;
    for (const TStatisticsRow& r : rows) {
      QStringList row{QString::number(DayNumberOf(r.Date))};
      for (const int64_t value :
           {r.ComputerTime, r.OperationTime, r.MouseClick, r.MouseMove, r.MouseWheel, r.KeyStroke, r.RestNatural,
            r.RestSoftware, r.RestTime, r.Exercise, r.RestInterval, r.RestLength}) {
        row << QString::number(value);
      }
      values << u'(' + row.join(QStringLiteral(", ")) + u')';
    }
    Execute(QStringLiteral("insert into Statistics (StatisticalDate, ComputerTime, OperationTime, MouseClick, "
                           "MouseMove, MouseWheel, KeyStroke, RestNatural, RestSoftware, RestTime, Exercise, "
                           "pRestInterval, pRestTime) values ") +
            values.join(QStringLiteral(", ")));
  }

  // Runs one statement on the application database.
  void Execute(const QString& sql) const {
    ybc::ComPtr<IYBCDatabase> database;
    ybc::Check(Manager->OpenAppDatabase(database.Out()));
    YBCBool ok = YBC_FALSE;
    ybc::Check(database->Execute(ToBStr(sql), &ok));
    ASSERT_TRUE(YBCToBool(ok)) << sql.left(200).toStdString();
  }
};

}  // namespace office::test

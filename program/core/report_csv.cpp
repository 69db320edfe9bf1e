#include "report_csv.h"

#include <QSaveFile>
#include <QStringList>
#include <cerrno>

#include "date_time.h"

namespace office {

namespace {

// Minutes with up to two decimals, so seconds are not lost to a whole-minute cut.
QString Minutes(int64_t milliseconds) {
  QString text = QString::number(double(milliseconds) / 60000.0, 'f', 2);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString Count(double value) { return QString::number(value, 'f', 0); }

}  // namespace

QStringList StatisticsCsvColumns() {
  return {QStringLiteral("日期"),
          QStringLiteral("伏案宝总运行时间(分钟)"),
          QStringLiteral("实际操作电脑时间(分钟)"),
          QStringLiteral("键盘敲击次数"),
          QStringLiteral("鼠标点击次数"),
          QStringLiteral("鼠标移动次数"),
          QStringLiteral("滚轮滚动次数"),
          QStringLiteral("提醒休息次数"),
          QStringLiteral("自然休息次数"),
          QStringLiteral("休息时间(分钟)"),
          QStringLiteral("保健操次数"),
          QStringLiteral("休息间隔(分钟)"),
          QStringLiteral("每次休息(分钟)")};
}

QByteArray StatisticsCsv(const std::vector<TDailyStatistics>& days) {
  QStringList lines{StatisticsCsvColumns().join(u',')};
  for (const TDailyStatistics& day : days) {
    const TStatisticsTotals& t = day.Totals;
    lines.append(QStringList{DateOfDayNumber(day.Day).toString(QStringLiteral("yyyy-MM-dd")), Minutes(t.ComputerTime),
                             Minutes(t.OperationTime), QString::number(t.KeyStroke), QString::number(t.MouseClick),
                             Count(t.MouseMove), Count(t.MouseWheel), QString::number(t.RestSoftware),
                             QString::number(t.RestNatural), Minutes(t.RestTime), QString::number(t.Exercise),
                             QString::number(day.RestInterval), QString::number(day.RestLength)}
                     .join(u','));
  }
  return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

bool WriteFileWhole(const QString& path, const QByteArray& contents, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  // The flush is checked on its own: commit() takes a write the system cut short (a full disk,
  // the file size limit) for a success and would rename the partial file into place.
  if (file.write(contents) != contents.size() || !file.flush()) {
    const int code = errno;
    if (error != nullptr) *error = code != 0 ? qt_error_string(code) : file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace office

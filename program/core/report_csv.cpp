#include "core/report_csv.h"

#include <QSaveFile>
#include <QStringList>
#include <cerrno>

#include "core/office_date.h"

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
          QStringLiteral("每次休息(分钟)"),
          QStringLiteral("小憩次数")};
}

QByteArray StatisticsCsv(const std::vector<TDailyStatistics>& days) {
  QStringList lines{StatisticsCsvColumns().join(u',')};
  for (const TDailyStatistics& day : days) {
    const TStatisticsTotals& t = day.Totals;
    lines.append(QStringList{DateOfDayNumber(day.Day).toString(QStringLiteral("yyyy-MM-dd")), Minutes(t.ComputerTime),
                             Minutes(t.OperationTime), QString::number(t.KeyStroke), QString::number(t.MouseClick),
                             Count(t.MouseMove), Count(t.MouseWheel), QString::number(t.RestSoftware),
                             QString::number(t.RestNatural), Minutes(t.RestTime), QString::number(t.Exercise),
                             QString::number(day.RestInterval), QString::number(day.RestLength),
                             QString::number(t.ShortBreaks)}
                     .join(u','));
  }
  return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QString FileErrorText(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("文件夹不存在。");
    case EACCES:
    case EPERM:
      return QStringLiteral("没有在这里写文件的权限。");
    case EROFS:
      return QStringLiteral("这个位置是只读的。");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("磁盘空间不足。");
    case EFBIG:
      return QStringLiteral("文件超过了允许的大小。");
    case EISDIR:
      return QStringLiteral("已有同名的文件夹。");
    case ENAMETOOLONG:
      return QStringLiteral("文件名太长。");
    case EIO:
      return QStringLiteral("磁盘读写出错。");
    default:
      return QStringLiteral("系统错误 %1。").arg(error);
  }
}

bool WriteFileWhole(const QString& path, const QByteArray& contents, QString* error) {
  // The system's own message would be English: each failure keeps its errno for a Chinese one.
  const auto fail = [&](int code) {
    if (error != nullptr) *error = code != 0 ? FileErrorText(code) : QStringLiteral("无法写入这个位置。");
    return false;
  };
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return fail(errno);
  // The flush is checked on its own: commit() takes a write the system cut short (a full disk,
  // the file size limit) for a success and would rename the partial file into place.
  errno = 0;
  if (file.write(contents) != contents.size() || !file.flush()) {
    const int code = errno;
    file.cancelWriting();
    return fail(code);
  }
  errno = 0;
  if (!file.commit()) return fail(errno);
  return true;
}

}  // namespace office

// The report's CSV text and the whole-file write.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/office_date.h"
#include "core/report_csv.h"

namespace {

TEST(ReportCsv, HeaderAndOneLinePerDayInUtf8WithByteOrderMark) {
  office::TDailyStatistics day;
  day.Day = office::DayNumberOf(QDate(2024, 3, 8));
  // The times are in milliseconds, and the CSV gives them in minutes: 12600000 is 210, 9000000 is
  // 150 and 1530000 is 25.5.
  day.Totals = {12600000, 9000000, 321, 4567.0, 89.0, 12345, 2, 3, 1530000, 4, 1};
  day.RestInterval = 45;
  day.RestLength = 10;
  day.Totals.ShortBreaks = 6;
  const QByteArray csv = office::StatisticsCsv({day});
  ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  // mid(3) drops the three-byte byte order mark before splitting on CRLF.
  const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], office::StatisticsCsvColumns().join(u','));
  EXPECT_EQ(lines[0].left(3), QStringLiteral("日期,"));
  EXPECT_EQ(lines[1], QStringLiteral("2024-03-08,210,150,12345,321,4567,89,3,2,25.5,4,45,10,6"));
  // The short breaks come last, so the older columns keep their places.
  EXPECT_EQ(office::StatisticsCsvColumns().indexOf(QStringLiteral("每次休息(分钟)")), 12);
  EXPECT_EQ(office::StatisticsCsvColumns().last(), QStringLiteral("小憩次数"));
  // Because every line ends in CRLF, the split leaves an empty third element.
  EXPECT_EQ(lines[2], QString()) << "the last line ends too";
  // The header and the data line must have the same number of fields.
  EXPECT_EQ(office::StatisticsCsvColumns().size(), lines[1].split(u',').size());
}

TEST(ReportCsv, MinutesKeepSecondsToTwoDecimals) {
  office::TDailyStatistics day;
  day.Totals.ComputerTime = 1000;  // a second
  day.Totals.OperationTime = 0;
  day.Totals.RestTime = 61000;
  const QStringList fields =
      QString::fromUtf8(office::StatisticsCsv({day}).mid(3)).split(QStringLiteral("\r\n"))[1].split(u',');
  // 1000 ms is 0.0167 minutes, shown to two decimals as 0.02. The zero in the next field shows as
  // 0, not 0.00.
  EXPECT_EQ(fields[1], QStringLiteral("0.02"));
  EXPECT_EQ(fields[2], QStringLiteral("0"));
  // 61000 ms is 1.0167 minutes, shown as 1.02.
  EXPECT_EQ(fields[9], QStringLiteral("1.02"));
}

TEST(ReportCsv, AFailedWriteLeavesNoFileAndAnOlderOneAsItWas) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("report.csv"));
  QString error;
  ASSERT_TRUE(office::WriteFileWhole(path, "first\r\n", &error)) << error.toStdString();
  // A second write replaces the whole content of the first.
  EXPECT_TRUE(office::WriteFileWhole(path, "second\r\n", &error));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "second\r\n");

  const QString missing = folder.filePath(QStringLiteral("no such folder/report.csv"));
  EXPECT_FALSE(office::WriteFileWhole(missing, "x", &error));
  EXPECT_EQ(error, QStringLiteral("文件夹不存在。"));
  EXPECT_FALSE(QFile::exists(missing));
  // Only report.csv is left in the folder after the failed write elsewhere.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.csv")})
      << "no temporary file is left behind";
}

// A write the system cuts short (here by the file size limit, as a full disk would) is a failure:
// no partial file takes the name, and the older file stays.
TEST(ReportCsv, AWriteCutShortIsAFailureAndLeavesTheOlderFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("report.csv"));
  QString error;
  ASSERT_TRUE(office::WriteFileWhole(path, "older\r\n", &error));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that going over the limit makes the write fail instead of ending the
  // process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // 300 bytes exceed the 64-byte limit, so the write is cut short.
  const bool written = office::WriteFileWhole(path, QByteArray(300, 'x'), &error);
  // The limit and the signal handler are restored before any expectation, so a failing check
  // cannot leave them changed.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, QStringLiteral("文件超过了允许的大小。")) << "as a full disk would say its own";
  QFile older(path);
  ASSERT_TRUE(older.open(QIODevice::ReadOnly));
  EXPECT_EQ(older.readAll(), "older\r\n");
  // The listing includes hidden files, so a leftover dot-named temporary file would also fail the
  // check.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.csv")});
}

// The reasons are Chinese, as everything else the user reads; never the system's English.
TEST(ReportCsv, FailureReasonsAreChinese) {
  // EDQUOT shares ENOSPC's text. An unlisted code such as EXDEV falls back to a generic text
  // carrying its number.
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "文件夹不存在。"},        {EACCES, "没有在这里写文件的权限。"},
      {EROFS, "这个位置是只读的。"},     {ENOSPC, "磁盘空间不足。"},
      {EDQUOT, "磁盘空间不足。"},        {EISDIR, "已有同名的文件夹。"},
      {EFBIG, "文件超过了允许的大小。"}, {EXDEV, "系统错误 18。"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(office::FileErrorText(code), QString::fromUtf8(text)) << code;

  QTemporaryDir folder;
  QString error;
  // A folder where the file should be.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("report.csv")));
  EXPECT_FALSE(office::WriteFileWhole(folder.filePath(QStringLiteral("report.csv")), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  // Checks each character of the message, and no ASCII letter may appear in it.
  for (const QChar c : error) EXPECT_FALSE(c.isLetter() && c.unicode() < 0x80) << error.toStdString();
}

}  // namespace

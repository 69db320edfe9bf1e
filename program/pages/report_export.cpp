/*
 * Runs the CSV export of the usage report. ExportReport asks ReportExportDialogs for a path, reads
 * the days through the controller, adds the short breaks taken, and writes the CSV in one go. It
 * reports a failure or the finished file through the same dialogs. The dialogs sit in one
 * function-local static built on first use, so tests can replace its three functions before an
 * export runs.
 */
#include "pages/report_export.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "core/office_controller.h"
#include "core/report_csv.h"
#include "platform/folders.h"

namespace office {

TReportExportDialogs& ReportExportDialogs() {
  static TReportExportDialogs dialogs{
      [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("导出使用报告"), suggested,
                                            QStringLiteral("CSV 文件 (*.csv)"));
      },
      [](QWidget* parent, const QString& text) { QMessageBox::warning(parent, QStringLiteral("伏案宝"), text); },
      [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QStringLiteral("伏案宝"), text); }};
  return dialogs;
}

void ExportReport(QWidget* parent, IOfficeController& controller, int64_t first, int64_t last, const QString& caption) {
  QString name = caption;
  // The arrow mark is stripped from the caption so the suggested file name does not contain it.
  name.remove(QStringLiteral("↓"));
  const QString suggested =
      QDir(platform::DocumentsFolder()).filePath(QStringLiteral("伏案宝使用报告 %1.csv").arg(name));
  const QString path = ReportExportDialogs().ChooseFile(parent, suggested);
  // An empty path means the user cancelled, so nothing is read and nothing is shown.
  if (path.isEmpty()) return;
  ybc::ComPtr<IYBCData> rows;
  if (!controller.QueryDailyStatistics(first, last, rows)) {
    ReportExportDialogs().ShowError(parent, QStringLiteral("导出失败：无法读取使用记录。"));
    return;
  }
  QString error;
  std::vector<TDailyStatistics> days = ReadDailyStatistics(rows.Get());
  // Short breaks are not in the daily rows; they are fetched for the same range and merged in
  // before the CSV is built.
  AddShortBreaks(days, controller.ShortBreaksTaken(first, last));
  if (!WriteFileWhole(path, StatisticsCsv(days), &error)) {
    ReportExportDialogs().ShowError(
        parent, QStringLiteral("导出失败：无法写入文件“%1”。\n%2").arg(QDir::toNativeSeparators(path), error));
    return;
  }
  ReportExportDialogs().ShowDone(parent, QStringLiteral("使用报告已导出到：\n%1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace office

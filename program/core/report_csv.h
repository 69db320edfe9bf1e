// The usage report's export: one line per day of a range as CSV, for spreadsheet programs.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "core/report_logic.h"

namespace office {

// UTF-8 with a byte-order mark (so spreadsheet programs read the Chinese headers), lines ending
// in CR LF: a header line, then per day its date (yyyy-MM-dd) and every column of its row,
// times in minutes, the day's short breaks last (after the older columns, which stay in place).
QByteArray StatisticsCsv(const std::vector<TDailyStatistics>& days);
// The header line's columns, in order.
QStringList StatisticsCsvColumns();

// Writes the text to a temporary file beside Path and renames it into place, so a failed write
// leaves no partial file and an older file at Path as it was. False with the reason in Error,
// in Chinese.
bool WriteFileWhole(const QString& path, const QByteArray& contents, QString* error);

// Why a file could not be written, for an errno value: "文件夹不存在。", "磁盘空间不足。", ...
QString FileErrorText(int error);

}  // namespace office

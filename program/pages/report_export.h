// Exporting the usage report as CSV: the dialogs it asks, replaceable so that tests can answer
// them, and the export itself.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace office {
class IOfficeController;
}

namespace office {

struct TReportExportDialogs {
  // The file to write, suggested first; empty when the user cancels.
  std::function<QString(QWidget* parent, const QString& suggested)> ChooseFile;
  // Tells the user what went wrong.
  std::function<void(QWidget* parent, const QString& text)> ShowError;
  // Tells the user where the file went.
  std::function<void(QWidget* parent, const QString& text)> ShowDone;
};

// The dialogs of this process: a save-file dialog, a warning box and an information box unless
// replaced.
TReportExportDialogs& ReportExportDialogs();

// Asks for a file and writes the days First to Last, read through the controller, into it; where it went, or why it
// could not, is shown (never thrown). Caption names the range in the suggested file name.
void ExportReport(QWidget* parent, IOfficeController& controller, int64_t first, int64_t last, const QString& caption);

}  // namespace office

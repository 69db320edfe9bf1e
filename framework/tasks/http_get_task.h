// HTTPGET and HTTPGETONCE: fetch `url` as text when due; a non-empty response replaces the
// callback's data object (parsed by SetText) and the callback is told.
#pragma once

#include <QString>

#include "tasks/repeatable_task.h"
#include "tasks/time_task.h"

// The worker of the HTTP kinds.
class TYBCHTTPGetThread : public TYBCScheduleTaskThread {
 public:
  TYBCHTTPGetThread(TYBCScheduleTask& task, QString url);

 protected:
  void Execute() override;

 private:
  QString FUrl;
  QString FText;
};

// HTTPGET: repeats like REPEAT; a failed or empty fetch retries after the current wait.
class TYBCHTTPGetTask : public TYBCRepeatableTask {
 public:
  TYBCHTTPGetTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services);

  const QString& Url() const { return FUrl; }

 protected:
  void StartWorker() override;

 private:
  QString FUrl;
};

// HTTPGETONCE: one fetch at `time`, not retried.
class TYBCHTTPGetOnceTask : public TYBCTimeTask {
 public:
  TYBCHTTPGetOnceTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services);

 protected:
  void StartWorker() override;

 private:
  QString FUrl;
};

#include "tasks/http_get_task.h"

#include "base/text.h"
#include "net/internet.h"

TYBCHTTPGetThread::TYBCHTTPGetThread(TYBCScheduleTask& task, QString url)
    : TYBCScheduleTaskThread(task), FUrl(std::move(url)) {}

void TYBCHTTPGetThread::Execute() {
  if (ybc::HttpGetTextCapped(FUrl, ybc::kHttpTextLimit, FText, &CancelFlag()) && !FText.isEmpty()) {
    Run([this](IYBCData& data) { ybc::Check(data.SetText(ybc::QBStr(FText))); });
  } else {
    Rearm();
  }
}

TYBCHTTPGetTask::TYBCHTTPGetTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services)
    : TYBCRepeatableTask(std::move(callback), std::move(services)), FUrl(ParamString(u"url")) {}

void TYBCHTTPGetTask::StartWorker() { StartRun(std::make_unique<TYBCHTTPGetThread>(*this, FUrl)); }

TYBCHTTPGetOnceTask::TYBCHTTPGetOnceTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services)
    : TYBCTimeTask(std::move(callback), std::move(services)), FUrl(ParamString(u"url")) {}

void TYBCHTTPGetOnceTask::StartWorker() { StartRun(std::make_unique<TYBCHTTPGetThread>(*this, FUrl)); }

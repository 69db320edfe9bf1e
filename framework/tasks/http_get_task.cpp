/*
 * Runs the HTTP GET task kinds. Both task classes start the same worker with the url parameter
 * read at construction. The worker fetches the text under a lease on the shared network library,
 * hands a non-empty response to the callback's data object, and otherwise rearms the task.
 */
#include "tasks/http_get_task.h"

#include "base/network_library.h"
#include "base/text.h"
#include "net/http_client.h"

TYBCHTTPGetThread::TYBCHTTPGetThread(TYBCScheduleTask& task, QString url)
    : TYBCScheduleTaskThread(task), FUrl(std::move(url)) {}

void TYBCHTTPGetThread::Execute() {
  bool fetched = false;
  {
    // Held for the fetch alone: the callback is told with the library let go.
    const ybc::TYBCNetworkLease network = ybc::NetworkLibrary().Acquire();
    // The worker's cancel flag is passed to the fetch, and Outcome reduces the client's result to
    // a success flag.
    fetched = ybc::TYBCNetworkLease::Outcome(network->GetText(FUrl, ybc::kHttpTextLimit, FText, &CancelFlag()));
  }
  // An empty body counts as a failure: the data object is left unchanged, and the task is rearmed,
  // which for HTTPGET means retrying after the current wait.
  if (fetched && !FText.isEmpty()) {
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

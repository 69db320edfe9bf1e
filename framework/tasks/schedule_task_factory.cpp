#include "tasks/schedule_task_factory.h"

#include "core/registry.h"
#include "core/text.h"
#include "tasks/http_get_task.h"
#include "tasks/repeatable_task.h"
#include "tasks/time_task.h"
#include "tasks/update_task.h"

namespace ybc {

namespace {

template <class Task>
ComPtr<IYBCScheduleTask> Make(IYBCCallback* callback, TYBCTaskServices services) {
  return MakeObject<Task, IYBCScheduleTask>(ComPtr<IYBCCallback>(callback), std::move(services));
}

}  // namespace

ComPtr<IYBCScheduleTask> CreateScheduleTask(TYBCTaskKind kind, IYBCCallback* callback, TYBCTaskServices services) {
  switch (kind) {
    case TYBCTaskKind::HTTPGet:
      return Make<TYBCHTTPGetTask>(callback, std::move(services));
    case TYBCTaskKind::HTTPGetOnce:
      return Make<TYBCHTTPGetOnceTask>(callback, std::move(services));
    case TYBCTaskKind::Time:
      return Make<TYBCTimeTask>(callback, std::move(services));
    case TYBCTaskKind::Repeatable:
      return Make<TYBCRepeatableTask>(callback, std::move(services));
    case TYBCTaskKind::Update:
      return Make<TYBCUpdateTask>(callback, std::move(services));
  }
  return {};
}

TYBCTaskServices LibraryTaskServices(const TYBCRegistry& registry) {
  TYBCTaskServices services;
  services.Clock = registry.Clock;
  services.Utils = registry.Utils;
  // Asked only when an update run starts, on the manager's task thread, which ends before
  // the manager goes; a counted reference here would keep the manager alive for ever.
  IYBCManager* manager = registry.Manager.Get();
  services.AppId = [manager] { return manager->GetAppID(); };
  services.UpdateFolder = [manager] {
    BStr folder;
    Check(manager->GetUpdateFolder(folder.Out()));
    return FromBStr(folder.Get());
  };
  services.PublisherKey = BuildPublisherKey();
  return services;
}

}  // namespace ybc

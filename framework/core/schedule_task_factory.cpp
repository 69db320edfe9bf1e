/*
 * Picks the concrete task class for a task kind and builds the service bundles those tasks are
 * made with from the registry. CreateScheduleTask switches on the kind, and only the update kind
 * also takes the update services. LibraryTaskServices and LibraryUpdateServices read the
 * registry's tick source, clock, utilities and manager when they are called, so the registry's
 * members must already be set.
 */
#include "core/schedule_task_factory.h"

#include "base/text.h"
#include "core/registry.h"
#include "tasks/http_get_task.h"
#include "tasks/repeatable_task.h"
#include "tasks/time_task.h"

namespace ybc {

namespace {

// Every non-update kind is made the same way: the callback is wrapped as a counted reference and
// the services are moved in.
template <class Task>
ComPtr<IYBCScheduleTask> Make(IYBCCallback* callback, TYBCTaskServices services) {
  return MakeObject<Task, IYBCScheduleTask>(ComPtr<IYBCCallback>(callback), std::move(services));
}

}  // namespace

ComPtr<IYBCScheduleTask> CreateScheduleTask(TYBCTaskKind kind, IYBCCallback* callback, TYBCTaskServices services,
                                            TYBCUpdateServices update) {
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
      // The update task is the only kind that takes a third argument, the update services.
      return MakeObject<TYBCUpdateTask, IYBCScheduleTask>(ComPtr<IYBCCallback>(callback), std::move(services),
                                                          std::move(update));
  }
  // Reached only for a value outside the five enumerators, such as a cast integer; the caller gets
  // an empty pointer.
  return {};
}

TYBCTaskServices LibraryTaskServices(const TYBCRegistry& registry) {
  TYBCTaskServices services;
  // Takes the address of the tick source the registry refers to, so that source must outlive every
  // task made with these services.
  services.Ticks = &registry.Ticks;
  services.Clock = registry.Clock;
  services.Utils = registry.Utils;
  return services;
}

TYBCUpdateServices LibraryUpdateServices(const TYBCRegistry& registry) {
  TYBCUpdateServices services;
  // Asked only when an update run starts, on the manager's task thread, which ends before
  // the manager goes; a counted reference here would keep the manager alive for ever.
  IYBCManager* manager = registry.Manager.Get();
  // The lambdas keep the raw pointer, so they ask the manager each time an update run starts, not
  // when the services are built.
  services.AppId = [manager] { return manager->GetAppID(); };
  services.UpdateFolder = [manager] {
    BStr folder;
    Check(manager->GetUpdateFolder(folder.Out()));
    return FromBStr(folder.Get());
  };
  // Built once here, when the services are assembled, not again for each run.
  services.PublisherKey = BuildPublisherKey();
  return services;
}

}  // namespace ybc

// The five task classes behind the manager's CreateTask.
#pragma once

#include "core/task_factory.h"
#include "tasks/task_services.h"
#include "update/update_task.h"

namespace ybc {

class TYBCRegistry;

// The task class of kind, made with its callback and services (the update kind also takes
// its own).
ComPtr<IYBCScheduleTask> CreateScheduleTask(TYBCTaskKind kind, IYBCCallback* callback, TYBCTaskServices services,
                                            TYBCUpdateServices update);

// The services of the tasks that the library's manager makes: the shared clock and the
// utilities; the update task's are the manager's application and the build's publisher key.
// Called from the manager's CreateTask, so the registry's manager is set.
TYBCTaskServices LibraryTaskServices(const TYBCRegistry& registry);
TYBCUpdateServices LibraryUpdateServices(const TYBCRegistry& registry);

}  // namespace ybc

// The five task classes behind the manager's CreateTask.
#pragma once

#include "core/task_factory.h"
#include "tasks/task_services.h"

namespace ybc {

class TYBCRegistry;

// The task class of kind, made with its callback and services.
ComPtr<IYBCScheduleTask> CreateScheduleTask(TYBCTaskKind kind, IYBCCallback* callback, TYBCTaskServices services);

// The services of the tasks that the library's manager makes: the shared clock, the
// utilities, the manager's application and the build's publisher key. Called from the
// manager's CreateTask, so the registry's manager is set.
TYBCTaskServices LibraryTaskServices(const TYBCRegistry& registry);

}  // namespace ybc

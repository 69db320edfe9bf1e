// The five task classes behind the manager's CreateTask.
#pragma once

#include "core/task_factory.h"
#include "tasks/task_services.h"

namespace ybc {

// The task class of kind, made with its callback and services.
ComPtr<IYBCScheduleTask> CreateScheduleTask(TYBCTaskKind kind, IYBCCallback* callback, TYBCTaskServices services);

}  // namespace ybc

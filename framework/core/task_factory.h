// Which task class a callback's "type" asks for, and the factory that makes it. The task
// classes plug in by giving the manager a factory; without one no task is made.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace ybc {

enum class TYBCTaskKind {
  HTTPGet,      // "HTTPGET": TYBCHTTPGetTask
  HTTPGetOnce,  // "HTTPGETONCE": TYBCHTTPGetOnceTask
  Time,         // "TIME": TYBCTimeTask
  Repeatable,   // "REPEAT": TYBCRepeatableTask
  Update,       // "UPDATE": TYBCUpdateTask
};

// The kind named by the text, compared exactly (case-sensitive); nothing for any other text.
std::optional<TYBCTaskKind> TaskKindOf(const QString& type);

// Makes the task of a kind with its callback; nil when it cannot.
using TYBCTaskFactory = std::function<ComPtr<IYBCScheduleTask>(TYBCTaskKind kind, IYBCCallback* callback)>;

}  // namespace ybc

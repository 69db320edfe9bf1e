/*
 * Turns a callback's type text into a task kind by exact, case-sensitive comparison with five
 * fixed names; any other text, including empty text, gives nothing.
 */
#include "core/task_factory.h"

namespace ybc {

std::optional<TYBCTaskKind> TaskKindOf(const QString& type) {
  if (type == QLatin1StringView("HTTPGET")) return TYBCTaskKind::HTTPGet;
  if (type == QLatin1StringView("HTTPGETONCE")) return TYBCTaskKind::HTTPGetOnce;
  if (type == QLatin1StringView("TIME")) return TYBCTaskKind::Time;
  if (type == QLatin1StringView("REPEAT")) return TYBCTaskKind::Repeatable;
  if (type == QLatin1StringView("UPDATE")) return TYBCTaskKind::Update;
  return std::nullopt;
}

}  // namespace ybc

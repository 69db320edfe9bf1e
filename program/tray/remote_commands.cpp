#include "tray/remote_commands.h"

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/office_date.h"
#include "core/office_state.h"
#include "tray/main_form.h"

namespace office {
namespace {

int64_t UnixTime(double dateTime) { return LocalDateTimeOf(dateTime).toSecsSinceEpoch(); }

platform::TRemoteAnswer OutOfRange(const char* what, const TPlanRange& range) {
  return {
      platform::TRemoteAnswer::InvalidArgument,
      QStringLiteral("%1 must lie between %2 and %3").arg(QLatin1String(what)).arg(range.Minimum).arg(range.Maximum)};
}

bool Within(int64_t value, const TPlanRange& range) { return value >= range.Minimum && value <= range.Maximum; }

platform::TRemoteAnswer RestNow(TYBCOfficeMainForm& form) {
  const auto busy = [&form] { return form.Controller().Windows().ModalWindowUp(); };
  if (busy()) return {platform::TRemoteAnswer::Refused, QStringLiteral("the rest screen or a dialog is open")};
  // The rest screen is modal: it starts once the answer is on its way, unless another one
  // came first meanwhile.
  QTimer::singleShot(0, &form, [&form, busy] {
    if (!busy()) form.Controller().StartRest(true);
  });
  return {};
}

platform::TRemoteAnswer Postpone(TYBCOfficeMainForm& form, int64_t seconds) {
  if (!Within(seconds, kPostponeSecondsRange)) return OutOfRange("seconds", kPostponeSecondsRange);
  if (!form.Model().CanPostpone()) {
    return {platform::TRemoteAnswer::Refused, QStringLiteral("the rest was postponed already")};
  }
  form.Controller().PostponeRest(uint16_t(seconds));
  return {};
}

platform::TRemoteAnswer Pause(TYBCOfficeMainForm& form, int64_t minutes) {
  if (!Within(minutes, kPauseMinutesRange)) return OutOfRange("minutes", kPauseMinutesRange);
  form.Model().PauseFor(int(minutes));
  return {};
}

}  // namespace

platform::TRemoteCommands RemoteCommands(TYBCOfficeMainForm& form) {
  platform::TRemoteCommands commands;
  commands.RestNow = [&form] { return RestNow(form); };
  commands.Postpone = [&form](int64_t seconds) { return Postpone(form, seconds); };
  commands.Pause = [&form](int64_t minutes) { return Pause(form, minutes); };
  commands.Resume = [&form] { form.Model().Resume(); };
  commands.ShowMainWindow = [&form] { form.mnuTrayRestoreClick(); };
  // The wall clock and the tick counter are read apart: a next rest within a second of the
  // one told last is the same, so watchers hear only of real moves.
  auto told = std::make_shared<int64_t>(0);
  commands.Status = [&form, told] {
    const TYBCOfficeDB& model = form.Model();
    const std::optional<double> pausedUntil = model.PausedUntil();
    const double due = pausedUntil ? std::max(model.RestDueTime(), *pausedUntil) : model.RestDueTime();
    if (const int64_t nextRest = UnixTime(due); std::llabs(nextRest - *told) > 1) *told = nextRest;
    return platform::TRemoteStatus{StateName(model.State()), *told, pausedUntil ? UnixTime(*pausedUntil) : 0};
  };
  return commands;
}

}  // namespace office

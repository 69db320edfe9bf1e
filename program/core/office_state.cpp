/*
 * Gives each model state the fixed lower-case name that scripts and the desktop read.
 */
#include "core/office_state.h"

namespace office {

QString StateName(TOfficeState state) {
  switch (state) {
    case TOfficeState::Working:
      return QStringLiteral("working");
    case TOfficeState::Reminding:
      return QStringLiteral("reminding");
    case TOfficeState::Resting:
      return QStringLiteral("resting");
    case TOfficeState::Paused:
      return QStringLiteral("paused");
    case TOfficeState::DeferredForCall:
      return QStringLiteral("deferred-call");
    case TOfficeState::DeferredForFullScreen:
      return QStringLiteral("deferred-fullscreen");
  }
  // Reached only for a value outside the listed states, which then reads as working.
  return QStringLiteral("working");
}

}  // namespace office

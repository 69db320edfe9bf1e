// The start-time update step of RegisterApplication: applies an update downloaded earlier.
// The manager runs it after the single-instance check, whether or not another instance was
// found; with none installed the step is skipped.
#pragma once

#include <QString>

namespace ybc {

class IStartUpdateStep {
 public:
  virtual ~IStartUpdateStep() = default;
  // Gets the application's update folder (ending with "/") and the continueStart value so
  // far; returns the new value (false once an installer has been started). An exception
  // ends RegisterApplication with the failure status, continueStart keeping its value.
  virtual bool Run(const QString& updateFolder, bool continueStart) = 0;
};

}  // namespace ybc

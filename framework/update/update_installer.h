// The start-time update step of application registration: a package that the update worker
// stored is checked, unpacked into a private folder and its installer started.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "publisher_key.h"
#include "start_update_step.h"
#include "ybc_framework.h"
#include "ybc_ptr.h"

namespace ybc {

class TYBCUpdateInstaller final : public IStartUpdateStep {
 public:
  struct Services {
    ComPtr<IYBCUtils> Utils;
    // A new archive extractor for each package.
    std::function<ComPtr<IYBCSevenZip>()> NewSevenZip;
    TYBCPublisherKey PublisherKey;
    // Starts a program with an argument vector without waiting; false when it could not.
    std::function<bool(const QString& file, const QStringList& arguments)> StartProgram;
  };

  explicit TYBCUpdateInstaller(Services services);

  // Applies the update waiting in updateFolder (ending with "/"): false once its installer
  // has been started, so that the program ends; else continueStart. A malformed version in
  // update.conf throws TYBCVersionError.
  bool Run(const QString& updateFolder, bool continueStart) override;

 private:
  // True when the installer was started.
  bool Apply(const QString& updateFolder);
  QString TempFolder() const;

  Services FServices;
};

// The step as the library runs it: its utilities, a new archive object for each package, the
// build's publisher key and the platform's program start.
std::shared_ptr<IStartUpdateStep> LibraryUpdateStep(ComPtr<IYBCUtils> utils);

}  // namespace ybc

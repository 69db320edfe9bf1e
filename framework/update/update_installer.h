// The start-time update step of application registration: a package that the update worker
// stored is checked, unpacked into a private folder and its installer started.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "update/publisher_key.h"
#include "update/start_update_step.h"
#include "update/update_package.h"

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
    // Says one line on standard error and in the log; may be empty.
    std::function<void(const QString& line)> Report;
  };

  explicit TYBCUpdateInstaller(Services services);

  // Applies the update waiting in updateFolder (ending with "/"): false once its installer
  // has been started, so that the program ends; else continueStart. An update.conf that
  // cannot be read (not a regular file, too large, no versions of four numbers) is set aside
  // with a report, and the start goes on.
  bool Run(const QString& updateFolder, bool continueStart) override;

 private:
  // The waiting update's description with its two versions; nothing when none waits or
  // what waits is damaged (then set aside).
  struct TStaged {
    ComPtr<IYBCData> Description;
    TYBCVersion Version;
    TYBCVersion Required;
  };
  std::optional<TStaged> ReadStaged(const QString& conf);
  // True when the installer was started.
  bool Apply(const QString& updateFolder);
  QString TempFolder() const;

  Services FServices;
};

// The step as the library runs it: its utilities, a new archive object for each package, the
// build's publisher key, the platform's program start and the library's report.
std::shared_ptr<IStartUpdateStep> LibraryUpdateStep(ComPtr<IYBCUtils> utils,
                                                    std::function<void(const QString& line)> report);

}  // namespace ybc

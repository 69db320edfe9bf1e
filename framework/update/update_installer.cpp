#include "update/update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "archive/seven_zip.h"
#include "base/text.h"
#include "data/data.h"
#include "platform/process.h"
#include "update/update_package.h"

namespace ybc {

namespace {

const QStringList kInstallerArguments{QStringLiteral("/SILENT"), QStringLiteral("/SP-")};

void RemoveFiles(std::initializer_list<QString> files) {
  for (const QString& file : files) QFile::remove(file);
}

// Removes the private extraction folder unless the installer started from it.
class ExtractionFolder {
 public:
  explicit ExtractionFolder(QString path) : FPath(std::move(path)) {}
  ExtractionFolder(const ExtractionFolder&) = delete;
  ExtractionFolder& operator=(const ExtractionFolder&) = delete;
  ~ExtractionFolder() {
    if (!FKeep && !FPath.isEmpty()) QDir(FPath).removeRecursively();
  }
  const QString& Path() const { return FPath; }
  void Keep() { FKeep = true; }

 private:
  QString FPath;
  bool FKeep = false;
};

}  // namespace

TYBCUpdateInstaller::TYBCUpdateInstaller(Services services) : FServices(std::move(services)) {}

bool TYBCUpdateInstaller::Run(const QString& updateFolder, bool continueStart) {
  return Apply(updateFolder) ? false : continueStart;
}

std::optional<TYBCUpdateInstaller::TStaged> TYBCUpdateInstaller::ReadStaged(const QString& conf) {
  const QFileInfo info(conf);
  if (!info.exists() && !info.isSymLink()) return std::nullopt;
  try {
    IYBCUtils& utils = *FServices.Utils;
    TStaged staged{CreateData(), {}, {}};
    Check(staged.Description->SetText(QBStr(LoadDescriptionText(conf))));
    staged.Version = ParseVersion(utils, DescriptionValue(*staged.Description, QStringLiteral("version")));
    staged.Required = ParseVersion(utils, DescriptionValue(*staged.Description, QStringLiteral("required")));
    return staged;
  } catch (const std::exception& error) {
    // Left in place it would stop every later start; kept beside it for a look.
    const QString aside = SetAsideDamaged(conf);
    if (FServices.Report) {
      FServices.Report(QStringLiteral("YBCFramework: the waiting update's description %1 is damaged (%2); %3")
                           .arg(conf, QString::fromLocal8Bit(error.what()),
                                aside.isEmpty() ? QStringLiteral("it could not be set aside")
                                                : QStringLiteral("it was set aside as ") + aside));
    }
    return std::nullopt;
  }
}

bool TYBCUpdateInstaller::Apply(const QString& updateFolder) {
  const QString conf = updateFolder + kUpdateConfName;
  const std::optional<TStaged> staged = ReadStaged(conf);
  if (!staged) return false;
  const TYBCVersion running = RunningVersion(*FServices.Utils);
  if (staged->Version <= running) return false;
  if (staged->Required >= running) return false;
  IYBCData& description = *staged->Description;
  const QString package = DescriptionValue(description, QStringLiteral("package"));
  const QString execute = DescriptionValue(description, QStringLiteral("execute"));
  if (package.isEmpty() || execute.isEmpty()) return false;

  // Only a package that the update worker stored in the update folder is opened or deleted.
  const QString packageName = package.section(u'/', -1);
  if (!IsPlainFileName(packageName) || package != updateFolder + packageName) {
    RemoveFiles({conf});
    return false;
  }
  // The archive as a whole must come from the publisher; one that does not is discarded,
  // so that the update worker fetches it again.
  const QString packageSignature = package + kSignatureSuffix;
  if (!FServices.PublisherKey.VerifyFile(package, packageSignature, kMaxPackageBytes)) {
    RemoveFiles({conf, package, packageSignature});
    return false;
  }

  // A folder of our own, so nothing else in the shared temporary folder is run or replaced.
  ExtractionFolder folder(platform::CreatePrivateFolder(TempFolder(), QStringLiteral("ybc-update-")));
  if (folder.Path().isEmpty()) return false;
  YBCBool extracted = YBC_FALSE;
  Check(FServices.NewSevenZip()->Extract(QBStr(package), QBStr(folder.Path()), nullptr, nullptr, &extracted));
  if (!YBCToBool(extracted)) return false;
  RemoveFiles({conf, package, packageSignature});

  if (!IsPlainFileName(execute)) return false;
  const QString installer = folder.Path() + execute;
  if (!FServices.PublisherKey.VerifyFile(installer, installer + kSignatureSuffix, kMaxPackageBytes)) return false;
  // Archives do not always keep the execute permission; the file has just been verified.
  QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!FServices.StartProgram(installer, kInstallerArguments)) return false;
  folder.Keep();
  return true;
}

QString TYBCUpdateInstaller::TempFolder() const {
  BStr folder;
  Check(FServices.Utils->GetTempFolder(folder.Out()));
  return FromBStr(folder.Get());
}

std::shared_ptr<IStartUpdateStep> LibraryUpdateStep(ComPtr<IYBCUtils> utils,
                                                    std::function<void(const QString& line)> report) {
  TYBCUpdateInstaller::Services services;
  services.Utils = std::move(utils);
  services.NewSevenZip = [] { return MakeObject<TYBCSevenZip, IYBCSevenZip>(); };
  services.PublisherKey = BuildPublisherKey();
  services.StartProgram = platform::StartProgram;
  services.Report = std::move(report);
  return std::make_shared<TYBCUpdateInstaller>(std::move(services));
}

}  // namespace ybc

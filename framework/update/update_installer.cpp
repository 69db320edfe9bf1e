#include "update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "archive/seven_zip.h"
#include "base/text.h"
#include "data/data.h"
#include "process.h"
#include "update_package.h"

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

bool TYBCUpdateInstaller::Apply(const QString& updateFolder) {
  const QString conf = updateFolder + kUpdateConfName;
  if (!QFileInfo::exists(conf)) return false;
  IYBCUtils& utils = *FServices.Utils;
  const TYBCVersion running = RunningVersion(utils);
  ComPtr<IYBCData> description = CreateData();
  Check(description->SetText(QBStr(LoadDescriptionText(conf))));
  if (CompareVersion(utils, DescriptionValue(*description, QStringLiteral("version")), running) <= 0) return false;
  if (CompareVersion(utils, DescriptionValue(*description, QStringLiteral("required")), running) >= 0) return false;
  const QString package = DescriptionValue(*description, QStringLiteral("package"));
  const QString execute = DescriptionValue(*description, QStringLiteral("execute"));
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

std::shared_ptr<IStartUpdateStep> LibraryUpdateStep(ComPtr<IYBCUtils> utils) {
  TYBCUpdateInstaller::Services services;
  services.Utils = std::move(utils);
  services.NewSevenZip = [] { return MakeObject<TYBCSevenZip, IYBCSevenZip>(); };
  services.PublisherKey = BuildPublisherKey();
  services.StartProgram = platform::StartProgram;
  return std::make_shared<TYBCUpdateInstaller>(std::move(services));
}

}  // namespace ybc

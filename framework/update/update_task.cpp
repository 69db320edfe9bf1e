#include "update/update_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "base/file_stream.h"
#include "base/network_library.h"
#include "base/text.h"
#include "data/data.h"
#include "data/data_json.h"
#include "net/web_text.h"
#include "platform/process.h"

using ybc::BStr;
using ybc::Check;
using ybc::ComPtr;
using ybc::QBStr;

namespace {

// A download folder of our own in the shared temporary folder, removed with its content.
class DownloadFolder {
 public:
  explicit DownloadFolder(const QString& parent)
      : FPath(platform::CreatePrivateFolder(parent, QStringLiteral("ybc-download-"))) {
    if (FPath.isEmpty()) throw std::runtime_error("cannot create a download folder");
  }
  DownloadFolder(const DownloadFolder&) = delete;
  DownloadFolder& operator=(const DownloadFolder&) = delete;
  ~DownloadFolder() { QDir(FPath).removeRecursively(); }
  const QString& Path() const { return FPath; }

 private:
  QString FPath;
};

bool Download(ybc::INetworkModule& network, const QString& url, const QString& file, qint64 maxBytes,
              const std::atomic<bool>& cancel) {
  auto stream = ybc::MakeObject<ybc::FileStream, IStream>(QFile::encodeName(file).toStdString(), true);
  return ybc::TYBCNetworkLease::Outcome(network.Download(url, stream.Get(), nullptr, uint64_t(maxBytes), &cancel));
}

// Copies source over target; target is replaced only once the copy is complete.
void CopyReplacing(const QString& source, const QString& target) {
  const std::filesystem::path from(QFile::encodeName(source).toStdString());
  const std::filesystem::path to(QFile::encodeName(target).toStdString());
  std::filesystem::path partial = to;
  partial += ".part";
  std::filesystem::copy_file(from, partial, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(partial, to);
}

}  // namespace

TYBCUpdateThread::TYBCUpdateThread(TYBCScheduleTask& task, QString url, int32_t appId, QString updateFolder,
                                   const ybc::TYBCPublisherKey& publisherKey)
    : TYBCScheduleTaskThread(task),
      FHolder(ybc::CreateData()),
      FUrl(std::move(url)),
      FAppId(appId),
      FUpdateFolder(std::move(updateFolder)),
      FPublisherKey(publisherKey) {}

void TYBCUpdateThread::Execute() {
  try {
    bool stored = false;
    {
      // The network library is held for the check and let go before the callback is told.
      const ybc::TYBCNetworkLease network = ybc::NetworkLibrary().Acquire();
      FNetwork = &*network;
      stored = CheckForUpdate();
      FNetwork = nullptr;
    }
    stored ? Run() : Rearm();
  } catch (const std::exception& error) {
    FNetwork = nullptr;
    // A check that fails (a malformed version, a full disk) is tried again after the next
    // wait, not only after a restart.
    std::fprintf(stderr, "YBCFramework: the update check failed: %s\n", error.what());
    Rearm();
  }
}

bool TYBCUpdateThread::CheckForUpdate() {
  const ybc::TYBCVersion own = OwnVersion();
  if (!Fetch(FUrl)) return false;
  Check(FHolder->SetText(QBStr(FText)));
  FWork = ybc::DescriptionValue(*FHolder, QString::number(FAppId));
  if (FWork.isEmpty() || !Fetch(FWork)) return false;
  Check(FHolder->SetText(QBStr(FText)));
  Check(FHolder->GetData(BStr(u"update"), FEntry.Out()));
  while (FEntry && !Cancelled()) {
    if (Suitable(*FEntry, own)) {
      const QString package = ybc::DescriptionValue(*FEntry, QStringLiteral("package"));
      FWork = ybc::GetUrlFileName(package);
      if (ybc::IsPlainFileName(FWork) && Store(*FEntry, package, FWork)) return true;
    }
    ComPtr<IYBCData> next;
    Check(FEntry->GetNext(next.Out()));
    FEntry = next;
  }
  return false;
}

ybc::TYBCVersion TYBCUpdateThread::OwnVersion() {
  IYBCUtils& utils = *Task().Services().Utils;
  const QString conf = FUpdateFolder + ybc::kUpdateConfName;
  if (!QFileInfo::exists(conf)) return ybc::RunningVersion(utils);
  Check(FHolder->SetText(QBStr(ybc::LoadDescriptionText(conf))));
  return ybc::ParseVersion(utils, ybc::DescriptionValue(*FHolder, QStringLiteral("version")));
}

bool TYBCUpdateThread::Fetch(const QString& url) {
  FText.clear();
  return ybc::TYBCNetworkLease::Outcome(FNetwork->GetText(url, uint64_t(ybc::kMaxDocumentBytes), FText, &CancelFlag()));
}

bool TYBCUpdateThread::Suitable(IYBCData& entry, const ybc::TYBCVersion& own) {
  IYBCUtils& utils = *Task().Services().Utils;
  return ybc::CompareVersion(utils, ybc::DescriptionValue(entry, QStringLiteral("version")), own) > 0 &&
         ybc::CompareVersion(utils, ybc::DescriptionValue(entry, QStringLiteral("required")), own) < 0 &&
         !ybc::DescriptionValue(entry, QStringLiteral("package")).isEmpty();
}

bool TYBCUpdateThread::Store(IYBCData& entry, const QString& package, const QString& name) {
  const DownloadFolder download(TempFolder());
  const QString file = download.Path() + name;
  const QString signature = file + ybc::kSignatureSuffix;
  if (!Download(*FNetwork, package, file, ybc::kMaxPackageBytes, CancelFlag())) return false;
  if (!Download(*FNetwork, package + ybc::kSignatureSuffix, signature, ybc::kMaxSignatureBytes, CancelFlag())) {
    return false;
  }
  // Only a package signed by the publisher is kept.
  if (!FPublisherKey.VerifyFile(file, signature, ybc::kMaxPackageBytes)) return false;
  if (Cancelled()) return false;

  // update.conf holds this entry alone, with the local path of the stored package. The JSON
  // writer escapes strings, so every "\" in the path is written twice and reads back single.
  const QString stored = FUpdateFolder + name;
  Check(entry.SetString(BStr(u"package"), QBStr(stored)));
  const QString conf = ybc::JsonObjectText(&entry, 0);

  if (!QDir().mkpath(FUpdateFolder)) throw std::runtime_error("cannot create the update folder");
  CopyReplacing(file, stored);
  CopyReplacing(signature, stored + ybc::kSignatureSuffix);
  ybc::SaveDescriptionText(FUpdateFolder + ybc::kUpdateConfName, conf);
  return true;
}

QString TYBCUpdateThread::TempFolder() const {
  BStr folder;
  Check(Task().Services().Utils->GetTempFolder(folder.Out()));
  return ybc::FromBStr(folder.Get());
}

TYBCUpdateTask::TYBCUpdateTask(ybc::ComPtr<IYBCCallback> callback, ybc::TYBCTaskServices services,
                               ybc::TYBCUpdateServices update)
    : TYBCHTTPGetTask(std::move(callback), std::move(services)), FUpdate(std::move(update)) {}

void TYBCUpdateTask::Rearm() {
  // The wait is set before the task is armed, so the woken task thread sees the new one.
  UseSecondInterval();
  TYBCHTTPGetTask::Rearm();
}

void TYBCUpdateTask::StartWorker() {
  if (!FUpdate.AppId || !FUpdate.UpdateFolder) throw std::logic_error("the update task has no application");
  StartRun(
      std::make_unique<TYBCUpdateThread>(*this, Url(), FUpdate.AppId(), FUpdate.UpdateFolder(), FUpdate.PublisherKey));
}

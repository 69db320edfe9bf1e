/*
 * Implements Compress and Extract through Run. Run holds the caller's callback for the call, loads
 * a fresh engine, runs Pack or Unpack, and turns any std::exception into ok = false. Pack lists
 * the source's items and gives the engine's 7z writer an output stream over a newly created
 * archive plus an update callback. Unpack opens the archive with a password-aware callback, then
 * extracts every item into a directory opened through OpenSafeDirectory.
 */
#include "archive/seven_zip.h"

#include <QFile>
#include <stdexcept>

#include "archive/seven_zip_engine.h"
#include "archive/seven_zip_extract.h"
#include "archive/seven_zip_progress.h"
#include "archive/seven_zip_streams.h"
#include "archive/seven_zip_update.h"
#include "base/text.h"
#include "platform/file.h"
#include "platform/safe_directory.h"

using namespace sevenzip;

namespace {

SEVENZIP_ENGINE_CALL void Pack(const TSevenZipEngine& engine, const QString& archive, const QString& source,
                               const QString& password, TArchiveProgress& progress) {
  // The items are listed before the writer exists, so the count passed to UpdateItems and the list
  // in the callback come from the same snapshot.
  const std::vector<TArchiveItem> items = ListArchiveItems(QFile::encodeName(source).toStdString());
  const TEnginePtr<IOutArchive> writer = engine.CreateOutArchive();
  std::unique_ptr<platform::File> file =
      platform::OpenFile(QFile::encodeName(archive).toStdString(), platform::FileAccess::CreateReadWrite);
  if (!file) throw std::runtime_error("the archive cannot be created");
  const ybc::ComPtr<TOutFileStream> output(new TOutFileStream(std::move(file)));
  const ybc::ComPtr<TUpdateCallback> callback(new TUpdateCallback(engine, items, password, progress));
  if (writer->UpdateItems(output.Get(), uint32_t(items.size()), callback.Get()) != kOk) {
    throw std::runtime_error("the archive cannot be written");
  }
  // A failed close also counts as failure, even after UpdateItems returned kOk.
  if (!output->Close()) throw std::runtime_error("the archive cannot be written");
}

SEVENZIP_ENGINE_CALL void Unpack(const TSevenZipEngine& engine, const QString& archive, const QString& destination,
                                 const QString& password, TArchiveProgress& progress) {
  const TEnginePtr<IInArchive> reader = engine.CreateInArchive();
  std::unique_ptr<platform::File> file =
      platform::OpenFile(QFile::encodeName(archive).toStdString(), platform::FileAccess::Read);
  if (!file) throw std::runtime_error("the archive cannot be opened");
  const ybc::ComPtr<TInFileStream> input(new TInFileStream(std::move(file)));
  // One password source serves both the open and the extract callbacks. It is declared before
  // them, so it outlives both.
  const TPasswordSource passwordSource(engine, password);
  const ybc::ComPtr<TOpenCallback> opening(new TOpenCallback(passwordSource));
  if (reader->Open(input.Get(), nullptr, opening.Get()) != kOk) {
    throw std::runtime_error("the archive cannot be opened");
  }
  const std::unique_ptr<platform::SafeDirectory> target = platform::OpenSafeDirectory(destination);
  const ybc::ComPtr<TExtractCallback> extracting(
      new TExtractCallback(engine, *reader, *target, passwordSource, progress));
  // By the engine's convention, null indices with a count of UINT32_MAX select every item, and a
  // test mode of 0 writes them out.
  const HResult result = reader->Extract(nullptr, UINT32_MAX, 0, extracting.Get());
  // Close runs before the result is checked, so the reader is closed on failure too.
  reader->Close();
  // The engine's status and the callback's own record must both report success.
  if (result != kOk || !extracting->Succeeded()) throw std::runtime_error("the archive cannot be extracted");
}

}  // namespace

template <class F>
YBCResult TYBCSevenZip::Run(IYBCCallback* callback, YBCBool* ok, F&& operation) {
  // Without a flag to report into, nothing runs.
  if (ok == nullptr) return YBC_E_UNEXPECTED;
  *ok = YBC_FALSE;
  // FCallback keeps a reference for the whole call, and progress reports go through it until the
  // Reset below.
  FCallback = ybc::ComPtr<IYBCCallback>(callback);
  try {
    TArchiveProgress progress(FCallback.Get());
    // The engine is loaded inside the try, so a missing or refused library ends as ok = false. It
    // is declared after progress, so it is destroyed first.
    const TSevenZipEngine engine(FEnginePath);
    operation(engine, progress);
    *ok = YBC_TRUE;
  } catch (const std::exception&) {
    // The outcome is the flag; the status stays success.
  }
  FCallback.Reset();
  return YBC_S_OK;
}

YBCResult TYBCSevenZip::Compress(YBCBStr archive, YBCBStr source, YBCBStr password, IYBCCallback* callback,
                                 YBCBool* ok) {
  return Run(callback, ok, [&](const TSevenZipEngine& engine, TArchiveProgress& progress) {
    Pack(engine, ybc::FromBStr(archive), ybc::FromBStr(source), ybc::FromBStr(password), progress);
  });
}

YBCResult TYBCSevenZip::Extract(YBCBStr archive, YBCBStr destination, YBCBStr password, IYBCCallback* callback,
                                YBCBool* ok) {
  return Run(callback, ok, [&](const TSevenZipEngine& engine, TArchiveProgress& progress) {
    Unpack(engine, ybc::FromBStr(archive), ybc::FromBStr(destination), ybc::FromBStr(password), progress);
  });
}

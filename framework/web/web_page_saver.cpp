/*
 * Copies a page's resources to local files and points the document at them. Save resets the
 * per-save state, then walks style rules, images, link elements and scripts through Download.
 * Download checks the caps, creates a temporary file, runs the downloader with the remaining
 * budget and commits. Anchors are rewritten last, then the document is written. Downloaded style
 * sheets are scanned for url() references, which are fetched and rewritten relative to the sheet.
 * The byte total is shared with the downloader through a pointer, so failed downloads consume the
 * budget too.
 */
#include "web/web_page_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

#include "abi/ybc_ptr.h"
#include "base/text.h"
#include "web/local_file_name.h"

namespace ybc {

namespace {

const QString kHttp = QStringLiteral("http://");

bool IsHttp(const QString& address) { return address.startsWith(kHttp, Qt::CaseInsensitive); }
bool IsFile(const QString& address) { return address.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive); }

QString Text(const std::function<YBCResult(YBCBStr*)>& get) {
  BStr value;
  Check(get(value.Out()));
  return FromBStr(value.Get());
}

int32_t Count(const std::function<YBCResult(int32_t*)>& get) {
  int32_t count = 0;
  Check(get(&count));
  return count;
}

// How a file saved here refers to another one.
QString ReferenceTo(const QString& file, const QString& baseFile) {
  return LocalReference(RelativeToFile(file, baseFile));
}

// url(x), url("x") or url('x') -> x.
QString Unquote(QString reference) {
  // Strips the first and last character when the first is a quote, so "'a.png'" becomes "a.png".
  if (reference.size() >= 2 && (reference.front() == u'"' || reference.front() == u'\''))
    reference = reference.mid(1, reference.size() - 2);
  return reference;
}

}  // namespace

QString RelativeToFile(const QString& file, const QString& baseFile) {
  // Both paths are made absolute first. With base "/s/e.com/index.html", "/s/e.com/img/a.png"
  // gives "./img/a.png" and "/s/x.css" gives "../x.css".
  const QString relative =
      QDir(QFileInfo(baseFile).absolutePath()).relativeFilePath(QFileInfo(file).absoluteFilePath());
  return relative.startsWith(QStringLiteral("../")) ? relative : QStringLiteral("./") + relative;
}

QString LocalReference(const QString& relativePath) {
  QString reference;
  reference.reserve(relativePath.size());
  // Each character is handled once, so the "%25" added for "%" is never encoded again; "./a
  // b#1.png" gives "./a%20b%231.png".
  for (const QChar c : relativePath) {
    if (c == u'%')
      reference += QStringLiteral("%25");
    else if (c == u'?')
      reference += QStringLiteral("%3F");
    else if (c == u'#')
      reference += QStringLiteral("%23");
    else if (c == u' ')
      reference += QStringLiteral("%20");
    else
      reference += c;
  }
  return reference;
}

TYBCWebPageSaver::TYBCWebPageSaver(Downloader download, WebPageLimits limits)
    : FDownload(std::move(download)), FLimits(limits) {}

QString TYBCWebPageSaver::Absolute(const QString& reference, const QString& base) const {
  if (IsHttp(reference)) return reference;
  // Standard resolution also removes "." and ".." segments, as the server would.
  return QUrl(base).resolved(QUrl(reference)).toString();
}

void TYBCWebPageSaver::NoteUnwritable(const QString& address) {
  // Keeps the order of first failures and lists each address once, however often it fails.
  if (!FUnwritable.contains(address)) FUnwritable.append(address);
}

bool TYBCWebPageSaver::CapReached() {
  if (FLimitReached != WebPageLimit::None) return true;
  // Checked in this order, so when several caps hold at once the resource cap is the one noted,
  // and it stays noted for the rest of the save. With MaxResources 2000, the check before the
  // 2001st download refuses it.
  if (FResources >= FLimits.MaxResources)
    FLimitReached = WebPageLimit::Resources;
  else if (FReceived >= uint64_t(FLimits.MaxBytes))
    FLimitReached = WebPageLimit::Bytes;
  else if (std::chrono::steady_clock::now() >= FDeadline)
    FLimitReached = WebPageLimit::Time;
  return FLimitReached != WebPageLimit::None;
}

ComPtr<TYBCSaveFileStream> TYBCWebPageSaver::CreateLocalFile(const QString& local) const {
  // The page's own file is written last: no resource may take its name or make it a folder.
  const QString path = QDir::cleanPath(QFileInfo(local).absoluteFilePath());
  const QString page = QDir::cleanPath(QFileInfo(FPageFile).absoluteFilePath());
  if (path == page || path.startsWith(page + u'/')) return {};
  if (!QDir().mkpath(QFileInfo(local).absolutePath())) return {};
  auto file = MakeObject<TYBCSaveFileStream>(local);
  return file->IsOpen() ? file : nullptr;
}

QString TYBCWebPageSaver::Download(const QString& address) {
  QString local = LocalFileName(address, FFolder);
  // An address with no local name is skipped before the caps are checked, so it neither counts nor
  // notes a cap.
  if (local.isEmpty() || CapReached()) return {};
  // One resource that cannot be stored (img/a.png beside img/a.png/b.png) stays online; the
  // save goes on.
  const auto file = CreateLocalFile(local);
  if (!file) {
    NoteUnwritable(address);
    return {};
  }
  // Counted before the download, so a failed download also uses up one of MaxResources.
  ++FResources;
  HttpLimits limits;
  // Every byte received counts against the save's budget, whether its download succeeds or not.
  limits.MaxBytes = uint64_t(FLimits.MaxBytes) - FReceived;
  limits.Received = &FReceived;
  // Rounded up, so that a download cut off by the save's time ends after its deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(FDeadline - std::chrono::steady_clock::now());
  // The timeout is at least 1 ms and at most the per-resource time.
  limits.Timeout = std::max(std::chrono::milliseconds(1), std::min(FLimits.ResourceTime, left));
  bool downloaded = false;
  // Any other framework error passes to the caller and ends the whole save; the uncommitted
  // temporary file goes with the stream.
  try {
    downloaded = FDownload(address, file.Get(), limits);
  } catch (const FrameworkError&) {
    // A write that failed (a full disk, a file too large) ends this resource only.
    if (!file->WriteFailed()) throw;
  }
  if (downloaded && file->Commit()) return local;
  // A failed download with no write failure is not noted: its reference stays online without being
  // listed.
  if (downloaded || file->WriteFailed()) NoteUnwritable(address);
  // A download cut off by the save's own caps makes them known at once.
  CapReached();
  return {};
}

bool TYBCWebPageSaver::Save(IYBCHtmlDocument* document, bool keepLinks, QString pageUrl, QString pageFile,
                            QString folder, const QString& cacheFolder) {
  if (document == nullptr) return false;
  if (pageUrl.isEmpty()) pageUrl = Text([&](YBCBStr* url) { return document->GetUrl(url); });
  if (!IsHttp(pageUrl)) return false;
  // A given page file decides the folder, replacing any folder passed in, so resources go below
  // the page file's own folder.
  if (!pageFile.isEmpty()) {
    folder = QFileInfo(pageFile).absolutePath() + u'/';
  } else {
    if (folder.isEmpty()) folder = cacheFolder;
    pageFile = LocalFileName(pageUrl, folder);
    if (pageFile.isEmpty()) return false;
  }
  FPageUrl = pageUrl;
  FPageFile = pageFile;
  FFolder = folder;
  FCharset = Text([&](YBCBStr* charset) { return document->GetCharset(charset); });
  // Everything from the last save is reset, including the image cache, so references never carry
  // over between saves.
  FHandledImages.clear();
  FImageReferences.clear();
  FUnwritable.clear();
  FResources = 0;
  FReceived = 0;
  FDeadline = std::chrono::steady_clock::now() + FLimits.MaxTime;
  FLimitReached = WebPageLimit::None;

  // The page's folder comes first, so that no resource's file can stand in its way.
  if (!QDir().mkpath(QFileInfo(FPageFile).absolutePath())) return false;
  // Loaded without running anything: no editing mode, nothing to wait for, no late images.
  SaveStyleSheets(document);
  SaveImages(document);
  SaveLinks(document);
  SaveScripts(document);
  // With keepLinks false, anchors that have a local name point to where their page would be saved,
  // whether or not it has been.
  if (!keepLinks) RewriteAnchors(document);

  YBCBool saved = YBC_FALSE;
  // Written last, after every reference has been rewritten; the result tells only whether the
  // document file was written.
  Check(document->SaveToFile(QBStr(FPageFile), &saved));
  return YBCToBool(saved);
}

void TYBCWebPageSaver::SaveStyleSheets(IYBCHtmlDocument* document) {
  for (int32_t sheet = Count([&](int32_t* n) { return document->GetStyleSheetCount(n); }) - 1; sheet >= 0; --sheet) {
    const int32_t rules = Count([&](int32_t* n) { return document->GetStyleRuleCount(sheet, n); });
    for (int32_t rule = 0; rule < rules; ++rule) {
      const QString image =
          Text([&](YBCBStr* value) { return document->GetStyleRuleBackgroundImage(sheet, rule, value); });
      if (!image.startsWith(QStringLiteral("url("), Qt::CaseInsensitive)) continue;
      // Takes the text between "url(" and the last ")", so "url("img/a.png")" gives "img/a.png"
      // after Unquote; it is resolved against the page's address.
      const QString reference = Unquote(image.mid(4, image.lastIndexOf(u')') - 4));
      if (IsFile(reference)) continue;
      const QString local = Download(Absolute(reference, FPageUrl));
      if (!local.isEmpty())
        Check(document->SetStyleRuleBackgroundImage(
            sheet, rule, QBStr(QStringLiteral("url(%1)").arg(ReferenceTo(local, FPageFile)))));
    }
  }
}

void TYBCWebPageSaver::SaveImages(IYBCHtmlDocument* document) {
  for (int32_t i = Count([&](int32_t* n) { return document->GetElementCount(YBC_HTML_IMAGES, n); }) - 1; i >= 0; --i) {
    const QString source = Text([&](YBCBStr* a) { return document->GetElementAddress(YBC_HTML_IMAGES, i, a); });
    if (source.isEmpty() || IsFile(source)) continue;
    // An address seen before in this save reuses its reference without a second download. A failed
    // download is not cached, so each later copy tries again.
    const qsizetype handled = FHandledImages.indexOf(source);
    QString reference;
    if (handled >= 0) {
      reference = FImageReferences[handled];
    } else {
      const QString local = Download(source);
      if (local.isEmpty()) continue;
      reference = ReferenceTo(local, FPageFile);
      FHandledImages.append(source);
      FImageReferences.append(reference);
    }
    Check(document->SetElementAddress(YBC_HTML_IMAGES, i, QBStr(reference)));
  }
}

void TYBCWebPageSaver::SaveLinks(IYBCHtmlDocument* document) {
  for (int32_t i = Count([&](int32_t* n) { return document->GetElementCount(YBC_HTML_LINKS, n); }) - 1; i >= 0; --i) {
    const QString address = Text([&](YBCBStr* a) { return document->GetElementAddress(YBC_HTML_LINKS, i, a); });
    if (address.isEmpty()) continue;
    const QString local = Download(address);
    if (local.isEmpty()) continue;
    // A downloaded .css file is processed as well, its url() references resolved against the
    // sheet's own address.
    if (local.endsWith(QStringLiteral(".css"), Qt::CaseInsensitive)) RewriteStyleSheetFile(local, address);
    Check(document->SetElementAddress(YBC_HTML_LINKS, i, QBStr(ReferenceTo(local, FPageFile))));
  }
}

void TYBCWebPageSaver::SaveScripts(IYBCHtmlDocument* document) {
  for (int32_t i = Count([&](int32_t* n) { return document->GetElementCount(YBC_HTML_SCRIPTS, n); }) - 1; i >= 0; --i) {
    const QString source = Text([&](YBCBStr* a) { return document->GetElementAddress(YBC_HTML_SCRIPTS, i, a); });
    if (source.isEmpty()) continue;
    const QString local = Download(source);
    if (!local.isEmpty()) Check(document->SetElementAddress(YBC_HTML_SCRIPTS, i, QBStr(ReferenceTo(local, FPageFile))));
  }
}

void TYBCWebPageSaver::RewriteAnchors(IYBCHtmlDocument* document) {
  for (int32_t i = Count([&](int32_t* n) { return document->GetElementCount(YBC_HTML_ANCHORS, n); }) - 1; i >= 0; --i) {
    const QString address = Text([&](YBCBStr* a) { return document->GetElementAddress(YBC_HTML_ANCHORS, i, a); });
    if (address.isEmpty() || address.endsWith(u'#') || address.contains(QStringLiteral("javascript:"))) continue;
    // An address with no local name (another scheme, or one that would leave the folder) stays.
    const QString local = LocalFileName(address, FFolder);
    if (!local.isEmpty()) Check(document->SetElementAddress(YBC_HTML_ANCHORS, i, QBStr(ReferenceTo(local, FPageFile))));
  }
}

void TYBCWebPageSaver::RewriteStyleSheetFile(const QString& sheetFile, const QString& sheetUrl) {
  QFile input(sheetFile);
  if (!input.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = input.readAll();
  input.close();
  // Latin-1 keeps every byte of a sheet in another character set as it was.
  const bool utf8 = FCharset == u"utf-8";
  QString text = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

  qsizetype position = 0;
  while ((position = text.indexOf(QStringLiteral("url("), position)) >= 0) {
    const qsizetype close = text.indexOf(u')', position + 4);
    if (close < 0) break;
    const QString written = text.mid(position + 4, close - position - 4);
    const QString local = Download(Absolute(Unquote(written), sheetUrl));
    if (local.isEmpty()) {
      position = close + 1;
      continue;
    }
    // Made relative to the sheet file, not the page, since a url() in a sheet is read against the
    // sheet.
    const QString replacement = QStringLiteral("url(%1)").arg(ReferenceTo(local, sheetFile));
    // Every identical "url(...)" in the sheet is replaced at once, so a later copy of the same
    // reference is not downloaded again.
    text.replace(QStringLiteral("url(") + written + u')', replacement);
    position += replacement.size();
  }

  // Written back through a temporary file; if that cannot be opened, the sheet stays as
  // downloaded.
  QSaveFile output(sheetFile);
  if (output.open(QIODevice::WriteOnly)) {
    output.write(utf8 ? text.toUtf8() : text.toLatin1());
    output.commit();
  }
}

}  // namespace ybc

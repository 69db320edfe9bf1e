// Saves a loaded web page with its style sheets, images, link targets and scripts as local
// files in a folder tree that mirrors their addresses.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

#include "abi/ybc_html.h"
#include "abi/ybc_ptr.h"
#include "net/http_client.h"
#include "web/save_file_stream.h"

namespace ybc {

// The caps of one save; each is a master setting of the configuration store.
struct WebPageLimits {
  int MaxResources = 2000;
  qint64 MaxBytes = qint64(512) * 1024 * 1024;
  // The whole save, and each resource within it.
  std::chrono::milliseconds MaxTime = std::chrono::minutes(5);
  std::chrono::milliseconds ResourceTime = std::chrono::minutes(1);
};

// Which cap ended a save's downloads early.
enum class WebPageLimit { None, Resources, Bytes, Time };

class TYBCWebPageSaver {
 public:
  // Fetches url into target within limits (the bytes still allowed, the time left for this
  // resource, and the save's count of bytes received); false on any failure.
  using Downloader = std::function<bool(const QString& url, IStream* target, const HttpLimits& limits)>;

  TYBCWebPageSaver(Downloader download, WebPageLimits limits);

  // folder and pageFile may be empty; cacheFolder serves when both are. False when the page
  // has no http:// address or no local name. A save that reaches a cap keeps what it has and
  // leaves the remaining references online; LimitReached tells which cap it was.
  bool Save(IYBCHtmlDocument* document, bool keepLinks, QString pageUrl, QString pageFile, QString folder,
            const QString& cacheFolder);

  WebPageLimit LimitReached() const { return FLimitReached; }
  // The addresses of the last save whose files could not be written under their local names
  // (a file or folder of that name in the way, the page's own file, a name the file system
  // refuses, a failed write); their references stay online.
  const QStringList& Unwritable() const { return FUnwritable; }
  // Body bytes received by the last save, also of downloads that failed.
  uint64_t BytesReceived() const { return FReceived; }

 private:
  // The local file that now holds address, or empty.
  QString Download(const QString& address);
  // A temporary file beside local that becomes local when committed; nil when local cannot
  // be written.
  ComPtr<TYBCSaveFileStream> CreateLocalFile(const QString& local) const;
  // Whether a cap forbids another download; notes the first cap reached.
  bool CapReached();
  // Notes once that the file of address could not be written.
  void NoteUnwritable(const QString& address);
  void SaveStyleSheets(IYBCHtmlDocument* document);
  void SaveImages(IYBCHtmlDocument* document);
  void SaveLinks(IYBCHtmlDocument* document);
  void SaveScripts(IYBCHtmlDocument* document);
  void RewriteAnchors(IYBCHtmlDocument* document);
  void RewriteStyleSheetFile(const QString& sheetFile, const QString& sheetUrl);
  QString Absolute(const QString& reference, const QString& base) const;

  Downloader FDownload;
  WebPageLimits FLimits;
  QString FPageUrl;
  QString FPageFile;
  QString FFolder;
  QString FCharset;
  QStringList FHandledImages;
  QStringList FImageReferences;
  QStringList FUnwritable;
  int FResources = 0;
  uint64_t FReceived = 0;
  std::chrono::steady_clock::time_point FDeadline;
  WebPageLimit FLimitReached = WebPageLimit::None;
};

// The path of file relative to the folder of baseFile, always starting with "./" or "../".
QString RelativeToFile(const QString& file, const QString& baseFile);
// A relative path as a reference that names exactly that file: "%", "?", "#" and spaces,
// which a browser would read as escapes, a query, a fragment or an end, are percent-encoded.
QString LocalReference(const QString& relativePath);

}  // namespace ybc

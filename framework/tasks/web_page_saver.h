// Saves a loaded web page with its style sheets, images, link targets and scripts as local
// files in a folder tree that mirrors their addresses.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "ybc_html.h"

namespace ybc {

struct WebPageLimits {
  int MaxResources = 2000;
  qint64 MaxBytes = qint64(512) * 1024 * 1024;
};

class TYBCWebPageSaver {
 public:
  // Fetches url into target, reading at most maxBytes; false on any failure.
  using Downloader = std::function<bool(const QString& url, IStream* target, qint64 maxBytes)>;

  TYBCWebPageSaver(Downloader download, WebPageLimits limits);

  // folder and pageFile may be empty; cacheFolder serves when both are. False when the page
  // has no http:// address or no local name.
  bool Save(IYBCHtmlDocument* document, bool keepLinks, QString pageUrl, QString pageFile, QString folder,
            const QString& cacheFolder);

 private:
  // The local copy of address relative to baseFile ("./a/b.png", "../c.css"), or empty.
  QString Download(const QString& address, const QString& baseFile);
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
  QStringList FImagePaths;
  int FResources = 0;
  qint64 FBytes = 0;
};

// The path of file relative to the folder of baseFile, always starting with "./" or "../".
QString RelativeToFile(const QString& file, const QString& baseFile);

}  // namespace ybc

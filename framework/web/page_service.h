// The internet service's page operations on libxml2 documents, with the caps of a save taken
// from the configuration store's master settings.
#pragma once

#include <functional>

#include "net/web_pages.h"
#include "web/web_page_saver.h"

namespace ybc {

class TYBCPageService final : public IWebPages {
 public:
  // config gives the configuration store (nil: the default caps), cacheFolder the folder a
  // save with neither folder nor page file writes to; both are asked at each save.
  TYBCPageService(std::function<ComPtr<IYBCConfig>()> config, std::function<QString()> cacheFolder);

  ComPtr<IYBCHtmlDocument> Parse(const QString& text, const QString& url) override;
  QString LocalFileName(const QString& url, const QString& folder) override;
  // Afterwards the progress callback's data object names in "limit" the setting whose cap
  // left references online, or holds an empty text, and lists in "unwritable" (one per line)
  // the addresses whose files could not be written, which stay online too.
  bool Save(const TYBCHttpClient& http, IYBCHtmlDocument* document, IYBCCallback* progress, bool keepLinks,
            const QString& pageUrl, const QString& pageFile, const QString& folder) override;

 private:
  std::function<ComPtr<IYBCConfig>()> FConfig;
  std::function<QString()> FCacheFolder;
};

// The caps of one save: the master settings of section "YBCFramework" (WebPageMaxResources,
// WebPageMaxBytes, WebPageMaxSeconds, WebPageMaxResourceSeconds); a positive value replaces
// the default.
WebPageLimits ConfiguredLimits(IYBCConfig* config);

}  // namespace ybc

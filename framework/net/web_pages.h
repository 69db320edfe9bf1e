// The internet service's page operations: loading a page without running it, the local file
// name of an address and saving a page for offline viewing. The web library provides them;
// the service is handed them where it is made, so that this library needs none of the web's.
#pragma once

#include <QString>

#include "abi/ybc_framework.h"
#include "abi/ybc_html.h"
#include "abi/ybc_ptr.h"

namespace ybc {

class TYBCHttpClient;

class IWebPages {
 public:
  virtual ~IWebPages() = default;
  // Parses text as the page found at url; nothing in it runs.
  virtual ComPtr<IYBCHtmlDocument> Parse(const QString& text, const QString& url) = 0;
  // Where url is stored below folder; empty when it has no local name.
  virtual QString LocalFileName(const QString& url, const QString& folder) = 0;
  // SaveWebPage, downloading with http; progress may be nil.
  virtual bool Save(const TYBCHttpClient& http, IYBCHtmlDocument* document, IYBCCallback* progress, bool keepLinks,
                    const QString& pageUrl, const QString& pageFile, const QString& folder) = 0;
};

}  // namespace ybc

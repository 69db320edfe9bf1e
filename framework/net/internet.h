// The internet service (unitYBCInternet): HTTP requests, cookies, connection checks and the
// address and text helpers; page saving lives in web_page_*.cpp.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "abi/ybc_framework.h"
#include "abi/ybc_html.h"
#include "abi/ybc_object.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "net/web_pages.h"

namespace ybc {

class TYBCConnectionTracker;

// Requests for framework workers (the update worker, the HTTP tasks), with the user's
// cookie store like the interface operations, plus a cap and a cancellation token:
// - a body longer than maxBytes fails the request (nothing more is read);
// - when cancel is given, storing true in it from any thread (a task's Stop) ends the
//   request with failure within about a second, also while connecting or waiting for a
//   server that sends nothing.
// The interface operations use the same code with generous caps (kHttpTextLimit,
// kHttpDownloadLimit) and no token.
bool HttpGetTextCapped(const QString& url, uint64_t maxBytes, QString& text, const std::atomic<bool>* cancel = nullptr);
bool HttpDownloadCapped(const QString& url, IStream* target, IYBCCallback* progress, uint64_t maxBytes,
                        const std::atomic<bool>* cancel = nullptr);

}  // namespace ybc

// Also answers IYBCHtmlLoader, which loads pages for SaveWebPage. The page operations are the
// given IWebPages'; without them they fail.
class TYBCInternet final : public TYBCInterfacedObject<IYBCInternet, IYBCHtmlLoader> {
 public:
  static constexpr std::chrono::milliseconds kCheckInterval{10000};

  explicit TYBCInternet(std::shared_ptr<ybc::TYBCCookieStore> cookies = ybc::TYBCCookieStore::User(),
                        std::chrono::milliseconds checkInterval = kCheckInterval,
                        std::shared_ptr<ybc::IWebPages> pages = nullptr);
  // Stops a running check thread and waits for it.
  ~TYBCInternet() override;

  YBCResult YBC_CALL CheckConnection(YBCBStr url, YBCBool* reachable) override;
  YBCResult YBC_CALL GetDomainUrl(YBCBStr url, YBCBStr* result) override;
  YBCResult YBC_CALL GetUrlFileName(YBCBStr url, YBCBStr* result) override;
  YBCResult YBC_CALL GetUrlPath(YBCBStr url, YBCBStr* result) override;
  YBCResult YBC_CALL GetSiteUrl(YBCBStr url, YBCBStr* result) override;
  YBCResult YBC_CALL GetCookie(YBCBStr url, YBCBStr name, YBCBStr* cookie) override;
  YBCResult YBC_CALL HttpGetText(YBCBStr url, YBCBStr* text, YBCBool* ok) override;
  YBCResult YBC_CALL HttpDownload(YBCBStr url, IStream* target, IYBCCallback* progress, YBCBool* ok) override;
  YBCResult YBC_CALL FormatHttpDate(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                    uint16_t second, YBCBStr* text) override;
  YBCResult YBC_CALL HtmlDecode(YBCBStr text, YBCBStr* result) override;
  YBCResult YBC_CALL HtmlEncode(YBCBStr text, YBCBStr* result) override;
  YBCResult YBC_CALL UrlDecode(YBCBStr text, YBCBStr* result) override;
  YBCResult YBC_CALL UrlEncode(YBCBStr text, YBCBStr* result) override;
  YBCResult YBC_CALL SameUrl(YBCBStr a, YBCBStr b, YBCBool* same) override;
  YBCResult YBC_CALL SaveWebPage(IYBCHtmlDocument* document, IYBCCallback* progress, YBCBool keepLinks, YBCBStr pageUrl,
                                 YBCBStr pageFile, YBCBStr folder, YBCBool* ok) override;
  YBCResult YBC_CALL SetCookie(YBCBStr url, YBCBStr data, YBCBStr name, YBCBool* ok) override;
  YBCResult YBC_CALL TrackConnection(YBCBStr url, YBCBool watch, IYBCCallback* callback) override;
  YBCResult YBC_CALL GetLocalFileName(YBCBStr url, YBCBStr folder, YBCBStr* path) override;

  YBCResult YBC_CALL LoadFromUrl(YBCBStr url, IYBCHtmlDocument** document) override;
  YBCResult YBC_CALL LoadFromText(YBCBStr text, YBCBStr url, IYBCHtmlDocument** document) override;

 private:
  ybc::IWebPages& Pages() const;

  ybc::TYBCHttpClient FHttp;
  const std::shared_ptr<ybc::IWebPages> FPages;
  // Last, so that its check threads end before the client they use goes.
  const std::unique_ptr<ybc::TYBCConnectionTracker> FTracker;
};

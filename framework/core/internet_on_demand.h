// The internet service as the library hands it out: the address and text helpers and the
// connection tracking run here, everything that needs libcurl or libxml2 runs in the network
// library (base/network_library.h), loaded for the length of each call. A document loaded
// for saving keeps the network library loaded while the caller holds it.
#pragma once

#include <chrono>
#include <memory>

#include "abi/ybc_framework.h"
#include "abi/ybc_html.h"
#include "abi/ybc_object.h"
#include "base/network_library.h"

namespace ybc {
class TYBCConnectionTracker;
}

class TYBCInternetOnDemand final : public TYBCInterfacedObject<IYBCInternet, IYBCHtmlLoader> {
 public:
  // library must outlive the service.
  TYBCInternetOnDemand(ybc::TYBCNetworkLibrary& library, std::chrono::milliseconds checkInterval);
  // Stops a running check thread and waits for it.
  ~TYBCInternetOnDemand() override;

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
  // Runs call on the loaded library's service; its status is the result.
  template <class F>
  YBCResult Forward(F&& call);
  // Runs load on the loaded library's page loader and hands out its document with a lease.
  template <class F>
  YBCResult Load(IYBCHtmlDocument** document, F&& load);

  ybc::TYBCNetworkLibrary& FLibrary;
  const std::unique_ptr<ybc::TYBCConnectionTracker> FTracker;
};

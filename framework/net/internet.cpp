/*
 * Implements the internet service's interface methods and the capped request helpers for workers.
 * Each interface method runs its work in a lambda given to Guard, clears its out parameters before
 * anything can fail, and hands the work on. Requests and cookies go to the TYBCHttpClient over the
 * cookie store, page operations to the optional IWebPages and reachability to the connection
 * tracker. Text and address helpers go to free functions of the same names.
 */
#include "net/internet.h"

#include <optional>
#include <stdexcept>

#include "base/parameters.h"
#include "base/text.h"
#include "net/internet_check_thread.h"
#include "net/web_text.h"

namespace ybc {

namespace {

// Clears a text result on entry and fills it from a helper.
template <class F>
YBCResult TextResult(YBCBStr* result, F&& make) {
  return Guard([&] {
    // Cleared before make runs, so a helper that throws leaves the result cleared.
    ClearOut(result);
    *result = ToBStr(make());
  });
}

}  // namespace

bool HttpGetTextCapped(const QString& url, uint64_t maxBytes, QString& text, const std::atomic<bool>* cancel) {
  // The brace list sets MaxBytes and Cancel; Timeout stays zero (no overall limit) and Received
  // stays null. Each call makes a new client on the user's store.
  return TYBCHttpClient(TYBCCookieStore::User()).GetText(url, {maxBytes, cancel}, text);
}

bool HttpDownloadCapped(const QString& url, IStream* target, IYBCCallback* progress, uint64_t maxBytes,
                        const std::atomic<bool>* cancel) {
  return TYBCHttpClient(TYBCCookieStore::User()).Download(url, target, progress, {maxBytes, cancel});
}

}  // namespace ybc

using namespace ybc;

TYBCInternet::TYBCInternet(std::shared_ptr<TYBCCookieStore> cookies, std::chrono::milliseconds checkInterval,
                           std::shared_ptr<IWebPages> pages)
    : FHttp(std::move(cookies)),
      FPages(std::move(pages)),
      FTracker(std::make_unique<TYBCConnectionTracker>(
          [this] {
            // Each new check thread gets a checker that calls back into FHttp through this
            // pointer, passing the thread's stop flag as the cancel token.
            return
                [this](const QString& url, const std::atomic<bool>* cancel) { return FHttp.CanConnect(url, cancel); };
          },
          checkInterval)) {}

IWebPages& TYBCInternet::Pages() const {
  // Reached inside each page method's Guard, so without page operations those calls throw there.
  if (!FPages) throw std::logic_error("the internet service has no page operations");
  return *FPages;
}

YBCResult TYBCInternet::GetLocalFileName(YBCBStr url, YBCBStr folder, YBCBStr* path) {
  return TextResult(path, [&] { return Pages().LocalFileName(FromBStr(url), FromBStr(folder)); });
}

YBCResult TYBCInternet::SaveWebPage(IYBCHtmlDocument* document, IYBCCallback* progress, YBCBool keepLinks,
                                    YBCBStr pageUrl, YBCBStr pageFile, YBCBStr folder, YBCBool* ok) {
  return Guard([&] {
    ClearOut(ok);
    // A null document leaves ok as ClearOut set it and raises no error.
    if (document == nullptr) return;
    *ok = YBCFromBool(Pages().Save(FHttp, document, progress, YBCToBool(keepLinks), FromBStr(pageUrl),
                                   FromBStr(pageFile), FromBStr(folder)));
  });
}

YBCResult TYBCInternet::LoadFromText(YBCBStr text, YBCBStr url, IYBCHtmlDocument** document) {
  return Guard([&] {
    // Detach passes the parsed document's reference to the caller.
    ClearOut(document);
    *document = Pages().Parse(FromBStr(text), FromBStr(url)).Detach();
  });
}

YBCResult TYBCInternet::LoadFromUrl(YBCBStr url, IYBCHtmlDocument** document) {
  return Guard([&] {
    ClearOut(document);
    QString text;
    // Unlike HttpGetText, a failed fetch throws, since this method has no ok flag to report it.
    if (!FHttp.GetText(FromBStr(url), {kHttpTextLimit, nullptr}, text)) throw std::runtime_error("page not fetched");
    *document = Pages().Parse(text, FromBStr(url)).Detach();
  });
}

// Defined here, where TYBCConnectionTracker is a complete type, as unique_ptr needs that to delete
// it.
TYBCInternet::~TYBCInternet() = default;

YBCResult TYBCInternet::CheckConnection(YBCBStr url, YBCBool* reachable) {
  return Guard([&] {
    ClearOut(reachable);
    const QString address = FromBStr(url);
    // A watched address checked since its last Track answers from the table; any other is checked
    // now on the caller's thread, with the 60-second connect timeout and no way to cancel.
    const std::optional<bool> known = FTracker->Known(address);
    *reachable = YBCFromBool(known ? *known : FHttp.CanConnect(address, nullptr));
  });
}

YBCResult TYBCInternet::GetDomainUrl(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetDomainUrl(FromBStr(url)); });
}

YBCResult TYBCInternet::GetUrlFileName(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetUrlFileName(FromBStr(url)); });
}

YBCResult TYBCInternet::GetUrlPath(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetUrlPath(FromBStr(url)); });
}

YBCResult TYBCInternet::GetSiteUrl(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetSiteUrl(FromBStr(url)); });
}

YBCResult TYBCInternet::GetCookie(YBCBStr url, YBCBStr name, YBCBStr* cookie) {
  return TextResult(cookie, [&] { return FHttp.Cookies().Get(FromBStr(url), FromBStr(name)); });
}

YBCResult TYBCInternet::HttpGetText(YBCBStr url, YBCBStr* text, YBCBool* ok) {
  return Guard([&] {
    ClearOut(text);
    ClearOut(ok);
    QString body;
    // The body goes out even for a failed request; GetText has left it empty then.
    const bool succeeded = FHttp.GetText(FromBStr(url), {kHttpTextLimit, nullptr}, body);
    *text = ToBStr(body);
    *ok = YBCFromBool(succeeded);
  });
}

YBCResult TYBCInternet::HttpDownload(YBCBStr url, IStream* target, IYBCCallback* progress, YBCBool* ok) {
  return Guard([&] {
    ClearOut(ok);
    *ok = YBCFromBool(FHttp.Download(FromBStr(url), target, progress, {kHttpDownloadLimit, nullptr}));
  });
}

YBCResult TYBCInternet::FormatHttpDate(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                                       uint16_t second, YBCBStr* text) {
  return TextResult(text, [&] { return ybc::FormatHttpDate(year, month, day, hour, minute, second); });
}

YBCResult TYBCInternet::HtmlDecode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::HtmlDecode(FromBStr(text)); });
}

YBCResult TYBCInternet::HtmlEncode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::HtmlEncode(FromBStr(text)); });
}

YBCResult TYBCInternet::UrlDecode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::UrlDecode(FromBStr(text)); });
}

YBCResult TYBCInternet::UrlEncode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::UrlEncode(FromBStr(text)); });
}

YBCResult TYBCInternet::SameUrl(YBCBStr a, YBCBStr b, YBCBool* same) {
  return Guard([&] {
    ClearOut(same);
    *same = YBCFromBool(ybc::SameUrl(FromBStr(a), FromBStr(b)));
  });
}

YBCResult TYBCInternet::SetCookie(YBCBStr url, YBCBStr data, YBCBStr name, YBCBool* ok) {
  return Guard([&] {
    ClearOut(ok);
    *ok = YBCFromBool(FHttp.Cookies().Set(FromBStr(url), FromBStr(data), FromBStr(name)));
  });
}

YBCResult TYBCInternet::TrackConnection(YBCBStr url, YBCBool watch, IYBCCallback* callback) {
  // The callback given replaces the one for every watched address, not only this one.
  return Guard([&] { FTracker->Track(FromBStr(url), YBCToBool(watch), callback); });
}

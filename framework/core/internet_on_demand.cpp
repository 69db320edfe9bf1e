/*
 * Serves the framework's internet interface and loads the network library only when an operation
 * needs it. URL, date and HTML text helpers run in the framework without it. Operations of the
 * library's own internet service go through Forward, which holds a lease from TYBCNetworkLibrary
 * for the length of the call. Loaded documents carry their lease inside a wrapper, so the library
 * stays mapped while they live. Connection checks ask a tracker first, whose check threads each
 * hold their own lease.
 */
#include "core/internet_on_demand.h"

#include <optional>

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
    // Cleared in a statement of its own before make runs, so a helper that throws leaves the
    // result empty.
    ClearOut(result);
    *result = ToBStr(make());
  });
}

// A document of the network library, handed out with a lease that keeps the library loaded
// until the document is gone.
class TYBCLeasedDocument final : public TYBCInterfacedObject<IYBCHtmlDocument> {
 public:
  // Takes ownership of the lease; every method forwards to the library's document unchanged.
  TYBCLeasedDocument(TYBCNetworkLease lease, ComPtr<IYBCHtmlDocument> document)
      : FLease(std::move(lease)), FDocument(std::move(document)) {}

  YBCResult YBC_CALL GetUrl(YBCBStr* url) override { return FDocument->GetUrl(url); }
  YBCResult YBC_CALL GetCharset(YBCBStr* charset) override { return FDocument->GetCharset(charset); }
  YBCResult YBC_CALL GetElementCount(int32_t collection, int32_t* count) override {
    return FDocument->GetElementCount(collection, count);
  }
  YBCResult YBC_CALL GetElementAddress(int32_t collection, int32_t index, YBCBStr* address) override {
    return FDocument->GetElementAddress(collection, index, address);
  }
  YBCResult YBC_CALL SetElementAddress(int32_t collection, int32_t index, YBCBStr address) override {
    return FDocument->SetElementAddress(collection, index, address);
  }
  YBCResult YBC_CALL GetStyleSheetCount(int32_t* count) override { return FDocument->GetStyleSheetCount(count); }
  YBCResult YBC_CALL GetStyleRuleCount(int32_t sheet, int32_t* count) override {
    return FDocument->GetStyleRuleCount(sheet, count);
  }
  YBCResult YBC_CALL GetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr* value) override {
    return FDocument->GetStyleRuleBackgroundImage(sheet, rule, value);
  }
  YBCResult YBC_CALL SetStyleRuleBackgroundImage(int32_t sheet, int32_t rule, YBCBStr value) override {
    return FDocument->SetStyleRuleBackgroundImage(sheet, rule, value);
  }
  YBCResult YBC_CALL SaveToFile(YBCBStr path, YBCBool* ok) override { return FDocument->SaveToFile(path, ok); }

 private:
  // Declared first, so the document (code of the library) goes before the lease.
  TYBCNetworkLease FLease;
  ComPtr<IYBCHtmlDocument> FDocument;
};

}  // namespace

}  // namespace ybc

using namespace ybc;

// The library reference must outlive this object; nothing is acquired here, only when an operation
// or a check thread needs it.
TYBCInternetOnDemand::TYBCInternetOnDemand(TYBCNetworkLibrary& library, std::chrono::milliseconds checkInterval)
    : FLibrary(library),
      // Each check thread holds the library for as long as it runs.
      FTracker(std::make_unique<TYBCConnectionTracker>(
          [this] {
            // Made shared so that the returned check function, which std::function may copy, keeps
            // one lease alive until its last copy is gone.
            auto lease = std::make_shared<TYBCNetworkLease>(FLibrary.Acquire());
            return [lease](const QString& url, const std::atomic<bool>* cancel) {
              return (*lease)->CanConnect(url, cancel);
            };
          },
          checkInterval)) {}

TYBCInternetOnDemand::~TYBCInternetOnDemand() = default;

// The lease is a local, so the library stays loaded until call has returned.
template <class F>
YBCResult TYBCInternetOnDemand::Forward(F&& call) {
  try {
    const TYBCNetworkLease lease = FLibrary.Acquire();
    return call(lease->Internet());
  } catch (...) {
    // The library could not be loaded.
    return YBC_E_UNEXPECTED;
  }
}

// Unlike Forward, Load hands the lease to the document wrapper, so the library outlives the call
// for as long as the document lives.
template <class F>
YBCResult TYBCInternetOnDemand::Load(IYBCHtmlDocument** document, F&& load) {
  return Guard([&] {
    // The document is cleared before the library is acquired, so a failed load gives nothing out.
    ClearOut(document);
    TYBCNetworkLease lease = FLibrary.Acquire();
    ComPtr<IYBCHtmlLoader> loader = ComPtr<IYBCInternet>(&lease->Internet()).Query<IYBCHtmlLoader>();
    ComPtr<IYBCHtmlDocument> loaded;
    Check(load(*loader, loaded.Out()));
    // The loader is released before the lease moves into the wrapper, so afterwards only the
    // document keeps the library loaded.
    loader.Reset();
    // A load that returns no document leaves the out parameter cleared, and the lease is released
    // when the call ends.
    if (loaded) *document = MakeObject<TYBCLeasedDocument, IYBCHtmlDocument>(std::move(lease), loaded).Detach();
  });
}

YBCResult TYBCInternetOnDemand::CheckConnection(YBCBStr url, YBCBool* reachable) {
  return Guard([&] {
    ClearOut(reachable);
    const QString address = FromBStr(url);
    // A URL the tracker already knows is answered without loading the library; otherwise a lease
    // is taken just for one check, which runs with no cancel flag.
    if (const std::optional<bool> known = FTracker->Known(address)) {
      *reachable = YBCFromBool(*known);
      return;
    }
    *reachable = YBCFromBool(FLibrary.Acquire()->CanConnect(address, nullptr));
  });
}

YBCResult TYBCInternetOnDemand::TrackConnection(YBCBStr url, YBCBool watch, IYBCCallback* callback) {
  // Tracking is handed to the tracker, whose check threads take their own leases through the
  // factory given in the constructor.
  return Guard([&] { FTracker->Track(FromBStr(url), YBCToBool(watch), callback); });
}

YBCResult TYBCInternetOnDemand::GetDomainUrl(YBCBStr url, YBCBStr* result) {
  // This and the helpers up to SameUrl run in the framework and never load the library.
  return TextResult(result, [&] { return ybc::GetDomainUrl(FromBStr(url)); });
}

YBCResult TYBCInternetOnDemand::GetUrlFileName(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetUrlFileName(FromBStr(url)); });
}

YBCResult TYBCInternetOnDemand::GetUrlPath(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetUrlPath(FromBStr(url)); });
}

YBCResult TYBCInternetOnDemand::GetSiteUrl(YBCBStr url, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::GetSiteUrl(FromBStr(url)); });
}

YBCResult TYBCInternetOnDemand::FormatHttpDate(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                                               uint16_t minute, uint16_t second, YBCBStr* text) {
  return TextResult(text, [&] { return ybc::FormatHttpDate(year, month, day, hour, minute, second); });
}

YBCResult TYBCInternetOnDemand::HtmlDecode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::HtmlDecode(FromBStr(text)); });
}

YBCResult TYBCInternetOnDemand::HtmlEncode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::HtmlEncode(FromBStr(text)); });
}

YBCResult TYBCInternetOnDemand::UrlDecode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::UrlDecode(FromBStr(text)); });
}

YBCResult TYBCInternetOnDemand::UrlEncode(YBCBStr text, YBCBStr* result) {
  return TextResult(result, [&] { return ybc::UrlEncode(FromBStr(text)); });
}

YBCResult TYBCInternetOnDemand::SameUrl(YBCBStr a, YBCBStr b, YBCBool* same) {
  return Guard([&] {
    // As in TextResult, the result is cleared before the comparison runs.
    ClearOut(same);
    *same = YBCFromBool(ybc::SameUrl(FromBStr(a), FromBStr(b)));
  });
}

// Out parameters are cleared here too: a library that cannot be loaded leaves them cleared.
YBCResult TYBCInternetOnDemand::GetCookie(YBCBStr url, YBCBStr name, YBCBStr* cookie) {
  // Checked for nil first because ClearOut throws on nil and no Guard surrounds this call; a
  // missing parameter is passed on to the library's service unchanged.
  if (cookie != nullptr) ClearOut(cookie);
  return Forward([&](IYBCInternet& internet) { return internet.GetCookie(url, name, cookie); });
}

YBCResult TYBCInternetOnDemand::SetCookie(YBCBStr url, YBCBStr data, YBCBStr name, YBCBool* ok) {
  // Cleared only when given, as in GetCookie.
  if (ok != nullptr) ClearOut(ok);
  return Forward([&](IYBCInternet& internet) { return internet.SetCookie(url, data, name, ok); });
}

YBCResult TYBCInternetOnDemand::HttpGetText(YBCBStr url, YBCBStr* text, YBCBool* ok) {
  // Both outputs are cleared, so a failure to load the library leaves neither text nor success
  // flag behind.
  if (text != nullptr) ClearOut(text);
  if (ok != nullptr) ClearOut(ok);
  return Forward([&](IYBCInternet& internet) { return internet.HttpGetText(url, text, ok); });
}

YBCResult TYBCInternetOnDemand::HttpDownload(YBCBStr url, IStream* target, IYBCCallback* progress, YBCBool* ok) {
  // Only ok is cleared here; target and progress go to the library as given.
  if (ok != nullptr) ClearOut(ok);
  return Forward([&](IYBCInternet& internet) { return internet.HttpDownload(url, target, progress, ok); });
}

YBCResult TYBCInternetOnDemand::SaveWebPage(IYBCHtmlDocument* document, IYBCCallback* progress, YBCBool keepLinks,
                                            YBCBStr pageUrl, YBCBStr pageFile, YBCBStr folder, YBCBool* ok) {
  // The document, progress and texts go to the library as given; only ok is cleared here.
  if (ok != nullptr) ClearOut(ok);
  return Forward([&](IYBCInternet& internet) {
    return internet.SaveWebPage(document, progress, keepLinks, pageUrl, pageFile, folder, ok);
  });
}

YBCResult TYBCInternetOnDemand::GetLocalFileName(YBCBStr url, YBCBStr folder, YBCBStr* path) {
  // Cleared only when given, as in GetCookie.
  if (path != nullptr) ClearOut(path);
  return Forward([&](IYBCInternet& internet) { return internet.GetLocalFileName(url, folder, path); });
}

YBCResult TYBCInternetOnDemand::LoadFromUrl(YBCBStr url, IYBCHtmlDocument** document) {
  // LoadFromUrl and LoadFromText differ only in the loader call; Load takes the lease, clears the
  // document and wraps the result.
  return Load(document,
              [&](IYBCHtmlLoader& loader, IYBCHtmlDocument** loaded) { return loader.LoadFromUrl(url, loaded); });
}

YBCResult TYBCInternetOnDemand::LoadFromText(YBCBStr text, YBCBStr url, IYBCHtmlDocument** document) {
  return Load(document, [&](IYBCHtmlLoader& loader, IYBCHtmlDocument** loaded) {
    return loader.LoadFromText(text, url, loaded);
  });
}

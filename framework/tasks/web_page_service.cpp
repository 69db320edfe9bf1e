// The internet service's page saving: local names, SaveWebPage and loading pages to save.
#include <chrono>
#include <stdexcept>

#include "core/registry.h"
#include "core/text.h"
#include "html_document.h"
#include "internet.h"
#include "local_file_name.h"
#include "web_page_saver.h"

using namespace ybc;

namespace {

const QString kSettingsSection = QStringLiteral("YBCFramework");

// The caps of one save are settings of the configuration store, with generous defaults.
WebPageLimits ConfiguredLimits() {
  // Each cap keeps its default when no configuration store is registered.
  WebPageLimits limits;
  const auto& config = Registry().Config;
  if (!config) return limits;
  // A positive value replaces the default.
  const auto read = [&](const char16_t* ident, int64_t fallback) {
    int64_t value = 0;
    // The stored value counts only when the read returns YBC_S_OK and is positive; a zero, a
    // negative value such as -5, or a failed read keeps the fallback.
    const bool set = config->ReadMasterInteger(QBStr(kSettingsSection), BStr(ident), fallback, &value) == YBC_S_OK;
    return set && value > 0 ? value : fallback;
  };
  // The count is capped at INT32_MAX before narrowing to int, so a huge setting cannot wrap to a
  // negative number.
  limits.MaxResources = int(qMin<int64_t>(read(u"WebPageMaxResources", limits.MaxResources), INT32_MAX));
  limits.MaxBytes = read(u"WebPageMaxBytes", limits.MaxBytes);
  // Times are set in seconds, kept to what a count of milliseconds holds.
  const auto seconds = [&](const char16_t* ident, std::chrono::milliseconds fallback) {
    // The fallback is read as whole seconds, and values above INT64_MAX / 1000 are cut down so
    // that converting to milliseconds cannot overflow.
    const int64_t value = read(ident, std::chrono::duration_cast<std::chrono::seconds>(fallback).count());
    return std::chrono::milliseconds(std::chrono::seconds(qMin<int64_t>(value, INT64_MAX / 1000)));
  };
  limits.MaxTime = seconds(u"WebPageMaxSeconds", limits.MaxTime);
  limits.ResourceTime = seconds(u"WebPageMaxResourceSeconds", limits.ResourceTime);
  return limits;
}

// The setting whose cap ended a save's downloads early, or empty.
QString LimitSetting(WebPageLimit limit) {
  switch (limit) {
    case WebPageLimit::Resources:
      return QStringLiteral("WebPageMaxResources");
    case WebPageLimit::Bytes:
      return QStringLiteral("WebPageMaxBytes");
    case WebPageLimit::Time:
      return QStringLiteral("WebPageMaxSeconds");
    case WebPageLimit::None:
      break;
  }
  return {};
}

QString CacheFolder() {
  BStr folder;
  // Without a registered manager no cache folder is asked for.
  if (const auto& manager = Registry().Manager) Check(manager->GetCacheFolder(folder.Out()));
  return FromBStr(folder.Get());
}

}  // namespace

YBCResult TYBCInternet::GetLocalFileName(YBCBStr url, YBCBStr folder, YBCBStr* path) {
  // The out value is cleared first, so a failure inside Guard leaves no stale pointer behind.
  if (path) *path = nullptr;
  return Guard([&] { *path = ToBStr(LocalFileName(FromBStr(url), FromBStr(folder))); });
}

YBCResult TYBCInternet::SaveWebPage(IYBCHtmlDocument* document, IYBCCallback* progress, YBCBool keepLinks,
                                    YBCBStr pageUrl, YBCBStr pageFile, YBCBStr folder, YBCBool* ok) {
  // The result starts false, so a save that throws inside Guard reports false.
  if (ok) *ok = YBC_FALSE;
  return Guard([&] {
    TYBCWebPageSaver saver([&](const QString& url, IStream* target,
                               const HttpLimits& limits) { return FHttp.Download(url, target, progress, limits); },
                           ConfiguredLimits());
    *ok = YBCFromBool(saver.Save(document, YBCToBool(keepLinks), FromBStr(pageUrl), FromBStr(pageFile),
                                 FromBStr(folder), CacheFolder()));
    // The caller learns which cap left references online, if one did.
    ComPtr<IYBCData> data;
    // The limit entry is written only when a progress callback with a data object was given; the
    // value is empty when no cap ended the downloads.
    if (progress != nullptr) Check(progress->GetData(data.Out()));
    if (data) Check(data->SetString(BStr(u"limit"), QBStr(LimitSetting(saver.LimitReached()))));
  });
}

YBCResult TYBCInternet::LoadFromText(YBCBStr text, YBCBStr url, IYBCHtmlDocument** document) {
  if (document) *document = nullptr;
  return Guard([&] {
    *document = MakeObject<TYBCHtmlDocument, IYBCHtmlDocument>(FromBStr(text), FromBStr(url), QString()).Detach();
  });
}

YBCResult TYBCInternet::LoadFromUrl(YBCBStr url, IYBCHtmlDocument** document) {
  if (document) *document = nullptr;
  return Guard([&] {
    QString text;
    // A failed fetch throws inside Guard, so no document is made and *document keeps the null set
    // above.
    if (!FHttp.GetText(FromBStr(url), {kHttpTextLimit, nullptr}, text)) throw std::runtime_error("page not fetched");
    *document = MakeObject<TYBCHtmlDocument, IYBCHtmlDocument>(text, FromBStr(url), QString()).Detach();
  });
}

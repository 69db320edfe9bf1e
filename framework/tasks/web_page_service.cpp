// The internet service's page saving: local names, SaveWebPage and loading pages to save.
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
  WebPageLimits limits;
  if (const auto& config = Registry().Config) {
    int64_t value = 0;
    if (config->ReadMasterInteger(QBStr(kSettingsSection), QBStr(QStringLiteral("WebPageMaxResources")),
                                  limits.MaxResources, &value) == YBC_S_OK &&
        value > 0)
      limits.MaxResources = int(qMin<int64_t>(value, INT32_MAX));
    if (config->ReadMasterInteger(QBStr(kSettingsSection), QBStr(QStringLiteral("WebPageMaxBytes")), limits.MaxBytes,
                                  &value) == YBC_S_OK &&
        value > 0)
      limits.MaxBytes = value;
  }
  return limits;
}

QString CacheFolder() {
  BStr folder;
  if (const auto& manager = Registry().Manager) Check(manager->GetCacheFolder(folder.Out()));
  return FromBStr(folder.Get());
}

}  // namespace

YBCResult TYBCInternet::GetLocalFileName(YBCBStr url, YBCBStr folder, YBCBStr* path) {
  if (path) *path = nullptr;
  return Guard([&] { *path = ToBStr(LocalFileName(FromBStr(url), FromBStr(folder))); });
}

YBCResult TYBCInternet::SaveWebPage(IYBCHtmlDocument* document, IYBCCallback* progress, YBCBool keepLinks,
                                    YBCBStr pageUrl, YBCBStr pageFile, YBCBStr folder, YBCBool* ok) {
  if (ok) *ok = YBC_FALSE;
  return Guard([&] {
    TYBCWebPageSaver saver(
        [&](const QString& url, IStream* target, qint64 maxBytes) {
          return FHttp.Download(url, target, progress, {uint64_t(maxBytes), nullptr});
        },
        ConfiguredLimits());
    *ok = YBCFromBool(saver.Save(document, YBCToBool(keepLinks), FromBStr(pageUrl), FromBStr(pageFile),
                                 FromBStr(folder), CacheFolder()));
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
    if (!FHttp.GetText(FromBStr(url), {kHttpTextLimit, nullptr}, text)) throw std::runtime_error("page not fetched");
    *document = MakeObject<TYBCHtmlDocument, IYBCHtmlDocument>(text, FromBStr(url), QString()).Detach();
  });
}

/*
 * Connects the page operations to the libxml2 document and the page saver. Each save reads its
 * caps fresh from the configuration store and runs a saver whose downloads go through the given
 * HTTP client with the caller's progress callback. It then reports the reached cap and the
 * unwritable addresses through that callback's data object.
 */
#include "web/page_service.h"

#include <chrono>

#include "base/text.h"
#include "web/html_document.h"
#include "web/local_file_name.h"

namespace ybc {

namespace {

const QString kSettingsSection = QStringLiteral("YBCFramework");

// The setting whose cap ended a save's downloads early, or empty.
QString LimitSetting(WebPageLimit limit) {
  // Maps a cap to the name of its setting, the same names ConfiguredLimits reads; None gives an
  // empty text.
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

}  // namespace

WebPageLimits ConfiguredLimits(IYBCConfig* config) {
  WebPageLimits limits;
  if (config == nullptr) return limits;
  // A positive value replaces the default.
  const auto read = [&](const char16_t* ident, int64_t fallback) {
    int64_t value = 0;
    // A failed read, or a zero or negative value, keeps the fallback.
    const bool set = config->ReadMasterInteger(QBStr(kSettingsSection), BStr(ident), fallback, &value) == YBC_S_OK;
    return set && value > 0 ? value : fallback;
  };
  // Clamped so that a setting above what an int holds does not wrap when narrowed.
  limits.MaxResources = int(qMin<int64_t>(read(u"WebPageMaxResources", limits.MaxResources), INT32_MAX));
  limits.MaxBytes = read(u"WebPageMaxBytes", limits.MaxBytes);
  // Times are set in seconds, kept to what a count of milliseconds holds.
  const auto seconds = [&](const char16_t* ident, std::chrono::milliseconds fallback) {
    // The default in milliseconds is passed as whole seconds, so five minutes becomes 300. A
    // setting of 90 yields 90000 ms, and the cap at INT64_MAX / 1000 keeps that product within
    // int64.
    const int64_t value = read(ident, std::chrono::duration_cast<std::chrono::seconds>(fallback).count());
    return std::chrono::milliseconds(std::chrono::seconds(qMin<int64_t>(value, INT64_MAX / 1000)));
  };
  limits.MaxTime = seconds(u"WebPageMaxSeconds", limits.MaxTime);
  limits.ResourceTime = seconds(u"WebPageMaxResourceSeconds", limits.ResourceTime);
  return limits;
}

TYBCPageService::TYBCPageService(std::function<ComPtr<IYBCConfig>()> config, std::function<QString()> cacheFolder)
    : FConfig(std::move(config)), FCacheFolder(std::move(cacheFolder)) {}

ComPtr<IYBCHtmlDocument> TYBCPageService::Parse(const QString& text, const QString& url) {
  return MakeObject<TYBCHtmlDocument, IYBCHtmlDocument>(text, url, QString());
}

QString TYBCPageService::LocalFileName(const QString& url, const QString& folder) {
  return ybc::LocalFileName(url, folder);
}

bool TYBCPageService::Save(const TYBCHttpClient& http, IYBCHtmlDocument* document, IYBCCallback* progress,
                           bool keepLinks, const QString& pageUrl, const QString& pageFile, const QString& folder) {
  // Each download reuses the caller's HTTP client and progress callback. The configuration is
  // asked anew, and a nil store or nil function gives the default caps.
  TYBCWebPageSaver saver([&](const QString& url, IStream* target,
                             const HttpLimits& limits) { return http.Download(url, target, progress, limits); },
                         ConfiguredLimits(FConfig ? FConfig().Get() : nullptr));
  const bool saved =
      saver.Save(document, keepLinks, pageUrl, pageFile, folder, FCacheFolder ? FCacheFolder() : QString());
  // The caller learns which cap left references online, if one did, and which resources could
  // not be stored.
  ComPtr<IYBCData> data;
  // These are written only after Save returns, and only when the callback gives a data object.
  if (progress != nullptr) Check(progress->GetData(data.Out()));
  if (data) Check(data->SetString(BStr(u"limit"), QBStr(LimitSetting(saver.LimitReached()))));
  if (data) Check(data->SetString(BStr(u"unwritable"), QBStr(saver.Unwritable().join(QStringLiteral("\r\n")))));
  return saved;
}

}  // namespace ybc

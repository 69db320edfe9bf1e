// libYBCFrameworkNet.so: the framework's network, web and signature work with libcurl,
// libxml2 and OpenSSL, loaded by the framework when a task first needs it
// (base/network_module.h). Its one export makes the module.
#include <openssl/crypto.h>

#include <exception>
#include <memory>

#include "base/network_module.h"
#include "net/cookie_store.h"
#include "net/curl_handle.h"
#include "net/http_client.h"
#include "net/internet.h"
#include "network/publisher_signature.h"
#include "web/page_service.h"

namespace ybc {

namespace {

template <class F>
TYBCNetworkOutcome Outcome(F&& operation) noexcept {
  TYBCNetworkOutcome outcome;
  try {
    outcome.Ok = operation();
  } catch (const std::exception& error) {
    outcome.Error = error.what();
  } catch (...) {
    outcome.Error = "the network library failed";
  }
  return outcome;
}

template <class F>
bool Answer(F&& check) noexcept {
  try {
    return check();
  } catch (...) {
    return false;
  }
}

class TYBCNetworkModule final : public INetworkModule {
 public:
  explicit TYBCNetworkModule(const TYBCNetworkSettings& settings)
      : FCookies(std::make_shared<TYBCCookieStore>(TYBCCookieStore::UserFile(), &TYBCCookieStore::SystemNow)),
        FHttp(FCookies) {
    FCookies->Import(settings.Cookies);
    // libcurl's start set up OpenSSL's state for this thread too, which OpenSSL frees at the
    // thread's end. A task worker may still be running when the process exits, after
    // OpenSSL's own exit handler, and that state would be lost: it goes now, and comes back
    // only if this thread uses OpenSSL again.
    OPENSSL_thread_stop();
    FInternet = MakeObject<TYBCInternet, IYBCInternet>(
        FCookies, TYBCInternet::kCheckInterval,
        std::make_shared<TYBCPageService>(settings.Config, settings.CacheFolder));
  }

  IYBCInternet& Internet() override { return *FInternet; }

  TYBCNetworkOutcome GetText(const QString& url, uint64_t maxBytes, QString& text,
                             const std::atomic<bool>* cancel) noexcept override {
    return Outcome([&] { return FHttp.GetText(url, {maxBytes, cancel}, text); });
  }

  TYBCNetworkOutcome Download(const QString& url, IStream* target, IYBCCallback* progress, uint64_t maxBytes,
                              const std::atomic<bool>* cancel) noexcept override {
    return Outcome([&] { return FHttp.Download(url, target, progress, {maxBytes, cancel}); });
  }

  bool CanConnect(const QString& url, const std::atomic<bool>* cancel) noexcept override {
    return Answer([&] { return FHttp.CanConnect(url, cancel); });
  }

  bool ValidKey(const QByteArray& key) noexcept override {
    return Answer([&] { return ValidPublisherKey(key); });
  }

  bool Verify(const QByteArray& key, const QByteArray& data, const QByteArray& signature) noexcept override {
    return Answer([&] { return VerifyPublisherSignature(key, data, signature); });
  }

  bool VerifyFile(const QByteArray& key, const QString& file, const QString& signatureFile,
                  qint64 maxBytes) noexcept override {
    return Answer([&] { return VerifyPublisherFile(key, file, signatureFile, maxBytes); });
  }

  bool MayUnload() noexcept override { return !LookupAbandoned(); }

  QList<QByteArray> Cookies() noexcept override {
    try {
      return FCookies->Export();
    } catch (...) {
      // Only the session cookies are lost; the others are in the cookie file.
      return {};
    }
  }

 private:
  // First, so that it goes last: every handle goes before libcurl's global state does.
  struct TCurlSession {
    TCurlSession() = default;
    TCurlSession(const TCurlSession&) = delete;
    TCurlSession& operator=(const TCurlSession&) = delete;
    ~TCurlSession() { EndCurl(); }
  } FCurl;
  std::shared_ptr<TYBCCookieStore> FCookies;
  TYBCHttpClient FHttp;
  ComPtr<IYBCInternet> FInternet;
};

}  // namespace

}  // namespace ybc

extern "C" __attribute__((visibility("default"))) ybc::INetworkModule* YBCCreateNetworkModule(
    const ybc::TYBCNetworkSettings& settings) {
  try {
    return new ybc::TYBCNetworkModule(settings);
  } catch (...) {
    return nullptr;
  }
}

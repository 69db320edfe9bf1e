// HTTP requests of the internet service on libcurl: one handle per request, no response
// cache, redirects followed, the proxy variables of the environment honoured, and the
// user's cookie store sent and updated.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "abi/ybc_framework.h"

namespace ybc {

class TYBCCookieStore;

// The generous caps of the interface operations.
inline constexpr uint64_t kHttpTextLimit = uint64_t(64) << 20;
inline constexpr uint64_t kHttpDownloadLimit = uint64_t(4) << 30;

// Limits of one request.
struct HttpLimits {
  // The largest body accepted; a longer one fails the request.
  uint64_t MaxBytes = kHttpTextLimit;
  // Cancellation token: storing true from any thread ends the request with failure within
  // about a second (it is checked in libcurl's progress callback).
  const std::atomic<bool>* Cancel = nullptr;
  // The whole request, connecting included, fails after this long; zero: no such limit.
  std::chrono::milliseconds Timeout{0};
  // Every body byte received is added here, also for a request that fails (the total of a
  // series of requests, such as one page save).
  uint64_t* Received = nullptr;
};

class TYBCHttpClient {
 public:
  explicit TYBCHttpClient(std::shared_ptr<TYBCCookieStore> cookies);

  // The body as text: decoded as UTF-8 when the Content-Type's charset is "utf-8"
  // (ignoring case), otherwise from the ANSI code page; it ends at the first zero byte.
  // False (and an empty text) for a failed request or a status of 400 or above.
  bool GetText(const QString& url, const HttpLimits& limits, QString& text) const;
  // The body into target, with the progress protocol through the callback's data object
  // ("progress", "total", "cancel"). Failures of the callback or the stream raise.
  bool Download(const QString& url, IStream* target, IYBCCallback* progress, const HttpLimits& limits) const;
  // Whether a connection to the address's host can be made now.
  bool CanConnect(const QString& url, const std::atomic<bool>* cancel) const;

  TYBCCookieStore& Cookies() const { return *FCookies; }

 private:
  std::shared_ptr<TYBCCookieStore> FCookies;
};

}  // namespace ybc

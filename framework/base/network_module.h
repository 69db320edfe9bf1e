// The seam between the framework and its network library, libYBCFrameworkNet.so: HTTP with
// the user's cookies, page loading and saving, and the update publisher's signature checks
// live there with libcurl, libxml2 and OpenSSL, so that none of them is mapped until a task
// first needs it (base/network_library.h loads it). Both sides are built together from this
// tree, so the interface is C++.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace ybc {

// What the framework hands the library each time it is loaded.
struct TYBCNetworkSettings {
  // The configuration store whose master settings cap page saving; may be empty or give nil.
  std::function<ComPtr<IYBCConfig>()> Config;
  // The folder a page save with neither folder nor page file writes to; may be empty.
  std::function<QString()> CacheFolder;
  // The cookies the previous load held (Netscape lines, session cookies included).
  QList<QByteArray> Cookies;
};

// The outcome of an operation that may fail or raise. No exception leaves the library: its
// object and type would be code of the library, which may be unloaded while it unwinds.
struct TYBCNetworkOutcome {
  bool Ok = false;
  // Not empty: the operation raised this (the caller raises it again).
  std::string Error;
};

class INetworkModule {
 public:
  virtual ~INetworkModule() = default;

  // The library's internet service on the user's cookie store; it also answers
  // IYBCHtmlLoader. Its connection tracking is not used (the framework's own service tracks,
  // on the relay the library has no access to).
  virtual IYBCInternet& Internet() = 0;

  // HttpGetTextCapped and HttpDownloadCapped (net/internet.h) on the user's cookie store.
  virtual TYBCNetworkOutcome GetText(const QString& url, uint64_t maxBytes, QString& text,
                                     const std::atomic<bool>* cancel) noexcept = 0;
  virtual TYBCNetworkOutcome Download(const QString& url, IStream* target, IYBCCallback* progress, uint64_t maxBytes,
                                      const std::atomic<bool>* cancel) noexcept = 0;
  virtual bool CanConnect(const QString& url, const std::atomic<bool>* cancel) noexcept = 0;

  // The publisher key checks of update/publisher_key.h, the key given as its text.
  virtual bool ValidKey(const QByteArray& key) noexcept = 0;
  virtual bool Verify(const QByteArray& key, const QByteArray& data, const QByteArray& signature) noexcept = 0;
  virtual bool VerifyFile(const QByteArray& key, const QString& file, const QString& signatureFile,
                          qint64 maxBytes) noexcept = 0;

  // False once a request was given up while libcurl still looked up its host: that lookup
  // goes on in a thread running libcurl's code, so the library must stay loaded.
  virtual bool MayUnload() noexcept = 0;
  // The cookie store's cookies, session cookies included, for the next load.
  virtual QList<QByteArray> Cookies() noexcept = 0;
};

// The library's one export makes its module; the caller deletes the module before it
// unloads the library. nullptr when the module cannot be made.
using TYBCNetworkModuleEntry = INetworkModule* (*)(const TYBCNetworkSettings& settings);
inline constexpr const char* kNetworkModuleEntry = "YBCCreateNetworkModule";
// Installed beside libYBCFramework.so.
inline constexpr const char* kNetworkLibraryFile = "libYBCFrameworkNet.so";

}  // namespace ybc

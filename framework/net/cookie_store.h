// The per-user cookie store that every request of the internet service reads and updates.
// Cookies with an expiry date are kept in a Netscape cookie file and survive restarts;
// session cookies live as long as the process.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "net/curl_handle.h"
#include "platform/mutex.h"

namespace ybc {

class TYBCCookieStore {
 public:
  // The wall clock that expiry is measured on, in seconds since 1970-01-01 UTC.
  using NowFunction = std::function<qint64()>;
  static qint64 SystemNow();

  // Loads the persistent cookies kept in file that have not expired by clock(); the file (and
  // its folder, when missing) is created owner-only on the first save.
  TYBCCookieStore(QString file, NowFunction clock);
  TYBCCookieStore(const TYBCCookieStore&) = delete;
  TYBCCookieStore& operator=(const TYBCCookieStore&) = delete;
  ~TYBCCookieStore();

  // The store of this process: "YBCFramework/cookies.txt" in the user's data folder
  // ($XDG_DATA_HOME, by default ~/.local/share).
  static std::shared_ptr<TYBCCookieStore> User();
  // The file of that store.
  static QString UserFile();

  // Every cookie of the store, session cookies included, as Netscape cookie lines.
  QList<QByteArray> Export();
  // Adds cookie lines such as Export gives; those that have expired by the clock are left out.
  void Import(const QList<QByteArray>& lines);

  // Makes a request send the store's cookies and keep those it receives.
  void Attach(CurlEasy& request);
  // Writes the persistent cookies to the file when they changed since the last save.
  void Save();

  // Stores cookie data ("value; expires=...; path=...") for the address under the name (or
  // "name=value; ..." when the name is empty). False for an address that is not http(s),
  // a cookie without a name, or text that a cookie cannot hold.
  bool Set(const QString& url, const QString& data, const QString& name);
  // The cookies that a request to the address would send, as "name=value; ...", only the
  // one called name when it is not empty; HttpOnly cookies are not handed out. Empty when
  // the text is longer than 4095 characters.
  QString Get(const QString& url, const QString& name);

  const QString& File() const { return FFile; }

 private:
  // libcurl takes and lets go of its share's locks in two separate calls.
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) YBC_NO_THREAD_SAFETY_ANALYSIS;
  static void Unlock(CURL*, curl_lock_data data, void* self) YBC_NO_THREAD_SAFETY_ANALYSIS;
  // The store's cookies in Netscape form, one line each.
  QList<QByteArray> Lines();
  void AddLine(const QByteArray& line);
  // What the file holds: the cookies with an expiry still ahead.
  QByteArray PersistentText();

  QString FFile;
  const NowFunction FNow;
  CURLSH* FShare = nullptr;
  std::array<TYBCMutex, CURL_LOCK_DATA_LAST> FLocks;
  TYBCMutex FSaveLock;
  QByteArray FSaved YBC_GUARDED_BY(FSaveLock);
};

}  // namespace ybc

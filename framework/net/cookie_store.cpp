/*
 * Keeps cookies in a libcurl share handle. Each operation attaches a short-lived easy handle to
 * the share, then either adds one Netscape-format line or lists all lines. The share's lock
 * callbacks guard access through a mutex per data kind. The constructor loads the cookie file,
 * keeping cookies whose expiry lies in the future, and records the text to persist. Save rewrites
 * the file only when that text has changed. Set parses a cookie string for a web address, then
 * stores and saves it; Get joins the matching script-visible cookies.
 */
#include "net/cookie_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace ybc {

namespace {

// HttpOnly cookies are written with this prefix, which makes the line look like a comment. Parse
// strips the prefix before testing for '#', so these lines are not skipped.
const QByteArray kHttpOnlyPrefix = "#HttpOnly_";

// One cookie line of the Netscape cookie file.
struct CookieLine {
  QByteArray Domain;
  bool TailMatch = false;
  QByteArray Path;
  bool Secure = false;
  qint64 Expires = 0;  // 0: a session cookie
  QByteArray Name;
  QByteArray Value;
  bool HttpOnly = false;

  // The fields are tab-separated: domain, tail flag, path, secure flag, expiry in seconds, name,
  // and an optional value. Blank and comment lines, fewer than six fields, or a non-numeric expiry
  // fail. "example.com\tFALSE\t/\tFALSE\t0\tid" parses with an empty value.
  static bool Parse(QByteArray line, CookieLine& cookie) {
    if (line.startsWith(kHttpOnlyPrefix)) {
      cookie.HttpOnly = true;
      line.remove(0, kHttpOnlyPrefix.size());
    }
    if (line.isEmpty() || line.startsWith('#')) return false;
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() < 6) return false;
    cookie.Domain = fields[0];
    // Any flag text other than "TRUE" reads as false.
    cookie.TailMatch = fields[1] == "TRUE";
    cookie.Path = fields[2];
    cookie.Secure = fields[3] == "TRUE";
    bool ok = false;
    cookie.Expires = fields[4].toLongLong(&ok);
    if (!ok) return false;
    cookie.Name = fields[5];
    cookie.Value = fields.size() > 6 ? fields[6] : QByteArray();
    return true;
  }

  // Writes the seven fields in Parse's order, so lines are normalized through Parse and Format
  // before libcurl gets them.
  QByteArray Format() const {
    return (HttpOnly ? kHttpOnlyPrefix : QByteArray()) + Domain + '\t' + (TailMatch ? "TRUE" : "FALSE") + '\t' + Path +
           '\t' + (Secure ? "TRUE" : "FALSE") + '\t' + QByteArray::number(Expires) + '\t' + Name + '\t' + Value;
  }
};

// The host must already be lower case. With tailMatch, "a.example.com" matches ".example.com", but
// "badexample.com" does not, because a dot must come before the domain.
bool DomainMatches(const QByteArray& host, QByteArray domain, bool tailMatch) {
  if (domain.startsWith('.')) domain.remove(0, 1);
  domain = domain.toLower();
  return host == domain || (tailMatch && host.endsWith('.' + domain));
}

bool PathMatches(const QByteArray& requestPath, const QByteArray& cookiePath) {
  if (requestPath == cookiePath) return true;
  // A prefix counts only at a segment boundary: "/docs" matches "/docs/a" but not "/docsx". The
  // at() index is in range because the paths differ and one starts with the other.
  return requestPath.startsWith(cookiePath) && (cookiePath.endsWith('/') || requestPath.at(cookiePath.size()) == '/');
}

QByteArray RequestPath(const QUrl& url) {
  const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
  // An empty path becomes "/".
  return path.startsWith('/') ? path : QByteArray("/");
}

// The folder part of the request path, the path a cookie gets when it names none.
QByteArray DefaultPath(const QUrl& url) {
  const QByteArray path = RequestPath(url);
  const qsizetype slash = path.lastIndexOf('/');
  // "/a/b/c" gives "/a/b", and "/a" (slash at 0) gives "/".
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool FitsInLine(const QByteArray& text) {
  // These characters would break the tab-separated line format.
  return !text.contains('\t') && !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

}  // namespace

qint64 TYBCCookieStore::SystemNow() { return QDateTime::currentSecsSinceEpoch(); }

TYBCCookieStore::TYBCCookieStore(QString file, NowFunction clock) : FFile(std::move(file)), FNow(std::move(clock)) {
  InitCurl();
  FShare = curl_share_init();
  if (FShare == nullptr) throw CurlError("libcurl could not create the cookie store");
  // The callbacks get this object through USERDATA. Only cookie data is shared.
  curl_share_setopt(FShare, CURLSHOPT_LOCKFUNC, &TYBCCookieStore::Lock);
  curl_share_setopt(FShare, CURLSHOPT_UNLOCKFUNC, &TYBCCookieStore::Unlock);
  curl_share_setopt(FShare, CURLSHOPT_USERDATA, this);
  curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);

  QFile saved(FFile);
  // If the file is missing or unreadable, the store starts empty.
  if (saved.open(QIODevice::ReadOnly)) {
    const qint64 now = FNow();
    for (const QByteArray& line : saved.readAll().split('\n')) {
      CookieLine cookie;
      // Session cookies (expiry 0) are dropped here along with expired ones.
      if (CookieLine::Parse(line.trimmed(), cookie) && cookie.Expires > now) AddLine(cookie.Format());
    }
  }
  TYBCLock lock(FSaveLock);
  // Recording the loaded text means the first Save writes only if something has changed.
  FSaved = PersistentText();
}

TYBCCookieStore::~TYBCCookieStore() { curl_share_cleanup(FShare); }

QString TYBCCookieStore::UserFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/YBCFramework/cookies.txt");
}

std::shared_ptr<TYBCCookieStore> TYBCCookieStore::User() {
  // Function-local static, so it is created once on the first call and shared by every caller.
  static const std::shared_ptr<TYBCCookieStore> store =
      std::make_shared<TYBCCookieStore>(UserFile(), &TYBCCookieStore::SystemNow);
  return store;
}

QList<QByteArray> TYBCCookieStore::Export() { return Lines(); }

// Unlike loading, this keeps session cookies. Malformed lines are skipped silently, and nothing is
// saved.
void TYBCCookieStore::Import(const QList<QByteArray>& lines) {
  const qint64 now = FNow();
  for (const QByteArray& line : lines) {
    CookieLine cookie;
    if (CookieLine::Parse(line, cookie) && (cookie.Expires == 0 || cookie.Expires > now)) AddLine(cookie.Format());
  }
}

void TYBCCookieStore::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  // The access mode is ignored: shared and exclusive access take the same mutex.
  static_cast<TYBCCookieStore*>(self)->FLocks[size_t(data)].lock();
}

void TYBCCookieStore::Unlock(CURL*, curl_lock_data data, void* self) {
  static_cast<TYBCCookieStore*>(self)->FLocks[size_t(data)].unlock();
}

void TYBCCookieStore::Attach(CurlEasy& request) {
  request.Set(CURLOPT_SHARE, FShare);
  // Turns the cookie engine on; the empty name loads no file.
  request.Set(CURLOPT_COOKIEFILE, "");
}

QList<QByteArray> TYBCCookieStore::Lines() {
  CurlEasy request;
  Attach(request);
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(request.Get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) {
    // Throws CurlError when libcurl cannot list the cookies.
    throw CurlError("libcurl could not list the cookies");
  }
  const CurlStringList owner(list);
  QList<QByteArray> lines;
  // Each line is copied into a QByteArray before the list goes out of scope.
  for (const curl_slist* item = owner.Head(); item != nullptr; item = item->next) lines.append(item->data);
  return lines;
}

void TYBCCookieStore::AddLine(const QByteArray& line) {
  CurlEasy request;
  Attach(request);
  request.Set(CURLOPT_COOKIELIST, line.constData());
}

QByteArray TYBCCookieStore::PersistentText() {
  const qint64 now = FNow();
  // Holds the header line plus only the cookies whose expiry lies in the future; session cookies
  // are never written.
  QByteArray text = "# Netscape HTTP Cookie File\n";
  for (const QByteArray& line : Lines()) {
    CookieLine cookie;
    if (CookieLine::Parse(line, cookie) && cookie.Expires > now) text += cookie.Format() + '\n';
  }
  return text;
}

void TYBCCookieStore::Save() {
  TYBCLock lock(FSaveLock);
  const QByteArray text = PersistentText();
  // When the text is unchanged, the disk is left untouched, as after setting a session cookie.
  if (text == FSaved) return;
  const QString folder = QFileInfo(FFile).absolutePath();
  if (!QFileInfo::exists(folder)) {
    if (!QDir().mkpath(folder)) throw std::runtime_error("the cookie folder cannot be created");
    // A newly created folder is restricted to its owner.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // keeps the old file. Failures throw runtime_error.
  QSaveFile file(FFile);
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      file.write(text) != text.size() || !file.commit()) {
    throw std::runtime_error("the cookie file cannot be written");
  }
  FSaved = text;
}

bool TYBCCookieStore::Set(const QString& url, const QString& data, const QString& name) {
  const QUrl address(url);
  if (!IsWebAddress(address)) return false;
  const QString text = name.isEmpty() ? data : name + u'=' + data;
  QList<QString> parts = text.split(u';');
  const qsizetype equals = parts[0].indexOf(u'=');
  // Refused when there is no '=' or nothing before it.
  if (equals <= 0) return false;

  CookieLine cookie;
  cookie.Name = parts[0].left(equals).trimmed().toUtf8();
  cookie.Value = parts[0].mid(equals + 1).trimmed().toUtf8();
  const QByteArray host = address.host(QUrl::FullyEncoded).toLower().toUtf8();
  cookie.Domain = host;
  cookie.Path = DefaultPath(address);
  bool hasMaxAge = false;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const qsizetype split = parts[i].indexOf(u'=');
    const QString key = (split < 0 ? parts[i] : parts[i].left(split)).trimmed().toLower();
    const QString value = split < 0 ? QString() : parts[i].mid(split + 1).trimmed();
    // Max-Age wins whatever the order: once it is seen, a later Expires is ignored, and a later
    // Max-Age overwrites an earlier Expires. An unreadable date gives 0, a session cookie.
    if (key == u"expires" && !hasMaxAge) {
      const time_t when = curl_getdate(value.toUtf8().constData(), nullptr);
      cookie.Expires = when > 0 ? qint64(when) : 0;
    } else if (key == u"max-age") {
      bool ok = false;
      const qint64 seconds = value.toLongLong(&ok);
      // A non-numeric Max-Age is ignored.
      if (!ok) continue;
      hasMaxAge = true;
      // Zero or less removes the cookie: it is stored as already expired.
      cookie.Expires = seconds > 0 ? FNow() + seconds : 1;
    } else if (key == u"domain" && !value.isEmpty()) {
      QByteArray domain = value.toLower().toUtf8();
      if (domain.startsWith('.')) domain.remove(0, 1);
      // The domain must be the host or one of its parents. Domain=example.com for a.example.com is
      // accepted; any other domain refuses the whole cookie.
      if (!DomainMatches(host, domain, true)) return false;
      cookie.Domain = '.' + domain;
      cookie.TailMatch = true;
    } else if (key == u"path" && value.startsWith(u'/')) {
      cookie.Path = value.toUtf8();
    } else if (key == u"secure") {
      cookie.Secure = true;
    } else if (key == u"httponly") {
      cookie.HttpOnly = true;
    }
  }
  if (cookie.Name.isEmpty() || !FitsInLine(cookie.Name) || !FitsInLine(cookie.Value) || !FitsInLine(cookie.Path)) {
    return false;
  }
  AddLine(cookie.Format());
  // The cookie is already in the store when Save runs, so it stays there even if Save throws.
  Save();
  return true;
}

// Returns "a=1; b=2" style text. A non-empty name keeps only cookies with that name. HttpOnly,
// expired, non-matching and Secure-over-http cookies are left out.
QString TYBCCookieStore::Get(const QString& url, const QString& name) {
  const QUrl address(url);
  if (!IsWebAddress(address)) return {};
  const QByteArray host = address.host(QUrl::FullyEncoded).toLower().toUtf8();
  const QByteArray path = RequestPath(address);
  const bool secure = address.scheme().toLower() == u"https";
  const QByteArray wanted = name.toUtf8();
  const qint64 now = FNow();
  QByteArray text;
  for (const QByteArray& line : Lines()) {
    CookieLine cookie;
    if (!CookieLine::Parse(line, cookie) || cookie.HttpOnly) continue;
    // Session cookies (expiry 0) count as live.
    if (cookie.Expires != 0 && cookie.Expires <= now) continue;
    if (!wanted.isEmpty() && cookie.Name != wanted) continue;
    if (!DomainMatches(host, cookie.Domain, cookie.TailMatch) || !PathMatches(path, cookie.Path)) continue;
    if (cookie.Secure && !secure) continue;
    if (!text.isEmpty()) text += "; ";
    text += cookie.Name + '=' + cookie.Value;
  }
  const QString result = QString::fromUtf8(text);
  // A result longer than 4095 characters gives empty text rather than a truncated one.
  return result.size() > 4095 ? QString() : result;
}

}  // namespace ybc

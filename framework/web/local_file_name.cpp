#include "web/local_file_name.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QUrl>

#include "net/web_text.h"

namespace ybc {

namespace {

const QString kScheme = QStringLiteral("http://");

// A path segment that, decoded or not, would leave its folder or name nothing.
bool UnsafeSegment(const QString& segment) {
  const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
  // Both forms are checked, so "%2e%2e" passes as raw text but is refused once decoded to "..".
  for (const QString& name : {segment, decoded}) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\') || name.contains(QChar(0))) return true;
    // A '/' that appears only after decoding, as in "a%2Fb", is refused.
    if (name.contains(u'/') && name != segment) return true;  // an encoded separator
  }
  return false;
}

}  // namespace

QString LocalFileName(const QString& url, const QString& folder) {
  if (!url.startsWith(kScheme, Qt::CaseInsensitive)) return {};
  const QString rest = url.mid(kScheme.size());
  const QString site = GetSiteUrl(url);
  const QString host = site.mid(kScheme.size());
  if (UnsafeSegment(host)) return {};

  QString relative;
  if (SameUrl(url, site)) {
    relative = host + QStringLiteral("/index.html");
  } else {
    QStringList segments = rest.split(u'/');
    if (segments.last().isEmpty())
      segments.last() = QStringLiteral("index.html");
    else if (!segments.last().contains(u'.'))
      segments.last() += QStringLiteral(".html");
    for (const QString& segment : segments)
      if (UnsafeSegment(segment)) return {};
    relative = segments.join(u'/');
  }

  // Whatever the segments held, the result must stay inside the folder.
  const QString base = QDir::cleanPath(folder.isEmpty() ? QStringLiteral(".") : folder);
  QString result = folder + relative;
  const QString cleaned = QDir::cleanPath(result);
  // For folder "/tmp/s/", base is "/tmp/s" and the cleaned result must start with "/tmp/s/". Base
  // "/" needs its own test, since "//" never matches.
  if (!cleaned.startsWith(base + u'/') && !(base == u"/" && cleaned.startsWith(u'/'))) return {};
  return result;
}

}  // namespace ybc

// Address and web-text helpers of the internet service. They work on the text only;
// nothing is fetched.
#pragma once

#include <QByteArray>
#include <QString>

namespace ybc {

// The text before the first "//", then "//" and the host (the text after it up to the
// next "/", without any user part up to and including the last "@"). Without a "//" the
// host is read from the start, so the result is "//" and the host.
QString GetSiteUrl(const QString& url);
// The site address with the first label of a host of three or more labels dropped; a host
// of one label leaves only the scheme part and "//".
QString GetDomainUrl(const QString& url);
// The text after the last "/"; the whole text when there is none.
QString GetUrlFileName(const QString& url);
// The text up to and including the last "/"; the whole text when there is none.
QString GetUrlPath(const QString& url);
// Equal ignoring case, also when exactly one side has one more trailing "/".
bool SameUrl(const QString& a, const QString& b);

// The address as a browser sends it: after the host, blanks, control characters, `"<>{}` and
// the backquote are percent-encoded, text outside ASCII as its UTF-8 bytes; everything else,
// "%" included, stays as written.
QByteArray RequestAddress(const QString& url);

// Replaces each entity over the whole text, one entity after the other, so an escaped
// escape ("&amp;lt;") ends as "<".
QString HtmlDecode(QString text);
QString HtmlEncode(QString text);

// The system's ANSI code page is the locale's character set, which is UTF-8 on this
// platform (Qt's system codec is always UTF-8 on Unix).
QByteArray ToAnsi(const QString& text);
QString FromAnsi(QByteArrayView bytes);

// Percent-encodes the ANSI bytes of the text; a blank becomes "+".
QString UrlEncode(const QString& text);
// The reverse; "%%" stands for "%". Throws std::invalid_argument for a "%" not followed by
// two hexadecimal digits.
QString UrlDecode(const QString& text);

// "Sun,13-Dec-2026 05:44:05 GMT" (no blank after the comma); the parts are taken as
// universal time. Throws std::invalid_argument for an invalid date or time.
QString FormatHttpDate(int year, int month, int day, int hour, int minute, int second);

}  // namespace ybc

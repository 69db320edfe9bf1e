/*
 * Text-only helpers for addresses and web text. SplitSite feeds GetSiteUrl and GetDomainUrl.
 * RequestAddress, UrlEncode and UrlDecode escape bytes rather than characters, and the latter two
 * go through ToAnsi and FromAnsi, so the bytes escaped are those of the system character set.
 * Nothing keeps state between calls, and only UrlDecode and FormatHttpDate throw.
 */
#include "net/web_text.h"

#include <QDate>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <stdexcept>

namespace ybc {

namespace {

const QString kSlashes = QStringLiteral("//");

// Splits a site address into its scheme part (up to and including "//") and its host.
std::pair<QString, QString> SplitSite(const QString& url) {
  // With no "//" the scheme part is just "//" and the whole text is read as host, so "a.b.c/x"
  // gives {"//", "a.b.c"}.
  const qsizetype slashes = url.indexOf(kSlashes);
  const QString scheme = slashes < 0 ? kSlashes : url.left(slashes + 2);
  QString host = slashes < 0 ? url : url.mid(slashes + 2);
  const qsizetype slash = host.indexOf(u'/');
  if (slash >= 0) host.truncate(slash);
  const qsizetype at = host.lastIndexOf(u'@');
  if (at >= 0) host.remove(0, at + 1);
  return {scheme, host};
}

// Returns -1 for any other character, which UrlDecode treats as an invalid escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Letters, digits and *@._-$!'() pass through UrlEncode unchanged; the blank is handled by the
// caller.
bool KeptByUrlEncode(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return QByteArrayView("*@._-$!'()").contains(c);
}

}  // namespace

QByteArray RequestAddress(const QString& url) {
  const QByteArray bytes = url.toUtf8();
  const qsizetype scheme = bytes.indexOf("://");
  // Escaping starts at the first "/", "?" or "#" after "://", or from the start when there is no
  // scheme; everything before it is copied unchanged.
  qsizetype path = scheme < 0 ? 0 : scheme + 3;
  while (path < bytes.size() && !QByteArrayView("/?#").contains(bytes[path])) ++path;
  QByteArray request = bytes.left(path);
  for (qsizetype i = path; i < bytes.size(); ++i) {
    const auto c = uchar(bytes[i]);
    // Bytes up to 0x20 cover controls and the blank, and bytes from 0x7F cover DEL and every byte
    // of a multi-byte UTF-8 character, so "é" becomes "%C3%A9".
    if (c <= 0x20 || c >= 0x7F || QByteArrayView("\"<>`{}").contains(char(c))) {
      request += '%';
      // QByteArray::number gives lowercase hex without padding; toUpper and rightJustified turn a
      // line feed (0x0A) into "%0A".
      request += QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    } else {
      request += char(c);
    }
  }
  return request;
}

QString GetSiteUrl(const QString& url) {
  const auto [scheme, host] = SplitSite(url);
  return scheme + host;
}

QString GetDomainUrl(const QString& url) {
  const auto [scheme, host] = SplitSite(url);
  const QStringList labels = host.split(u'.');
  if (labels.size() == 2) return scheme + host;
  if (labels.size() > 2) return scheme + labels.mid(1).join(u'.');
  return scheme;
}

QString GetUrlFileName(const QString& url) {
  const qsizetype slash = url.lastIndexOf(u'/');
  return slash < 0 ? url : url.mid(slash + 1);
}

QString GetUrlPath(const QString& url) {
  const qsizetype slash = url.lastIndexOf(u'/');
  return slash < 0 ? url : url.left(slash + 1);
}

bool SameUrl(const QString& a, const QString& b) {
  const QString x = a.toLower();
  const QString y = b.toLower();
  // Only one extra slash is allowed: "A/" matches "a", but "a//" does not.
  return x == y || x + u'/' == y || x == y + u'/';
}

// "&nbsp;" is replaced before "&amp;", so "&amp;nbsp;" ends as "&nbsp;" and not as a blank.
QString HtmlDecode(QString text) {
  text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&deg;"), QStringLiteral("°"));
  return text;
}

QString HtmlEncode(QString text) {
  // "&" must go first; otherwise the "&" of each entity added by the later lines would itself
  // become "&amp;".
  text.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
  text.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
  text.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
  text.replace(QStringLiteral("\""), QStringLiteral("&quot;"));
  text.replace(QStringLiteral("°"), QStringLiteral("&deg;"));
  return text;
}

QByteArray ToAnsi(const QString& text) {
  QStringEncoder encoder(QStringConverter::System);
  return encoder.encode(text);
}

QString FromAnsi(QByteArrayView bytes) {
  // A byte-order mark stays in the text, as the system's conversion keeps it.
  QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

QString UrlEncode(const QString& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray bytes = ToAnsi(text);
  QByteArray out;
  // Each byte becomes at most three characters.
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    if (KeptByUrlEncode(c)) {
      out.append(c);
    } else if (c == ' ') {
      out.append('+');
    } else {
      // The cast keeps high bytes non-negative so they index kHex correctly: byte 0xE9 gives
      // "%E9".
      const auto byte = static_cast<unsigned char>(c);
      out.append('%').append(kHex[byte >> 4]).append(kHex[byte & 0x0F]);
    }
  }
  // Only ASCII is appended, so the Latin-1 conversion is exact.
  return QString::fromLatin1(out);
}

QString UrlDecode(const QString& text) {
  // Escapes are decoded as bytes and converted back only at the end, so "%C3%A9" forms one
  // character again.
  const QByteArray bytes = ToAnsi(text);
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '+') {
      out.append(' ');
    } else if (c != '%') {
      out.append(c);
    } else if (i + 1 < bytes.size() && bytes[i + 1] == '%') {
      out.append('%');
      ++i;
    } else {
      // The digits are read only when two bytes follow; "%4" at the end or "%G1" leaves low at -1
      // and throws.
      const int high = i + 2 < bytes.size() ? HexDigit(bytes[i + 1]) : -1;
      const int low = high < 0 ? -1 : HexDigit(bytes[i + 2]);
      if (low < 0) throw std::invalid_argument("invalid escape in URL text");
      // For "%2B": 2 * 16 + 11 = 43, which is "+".
      out.append(char(high * 16 + low));
      i += 2;
    }
  }
  return FromAnsi(out);
}

QString FormatHttpDate(int year, int month, int day, int hour, int minute, int second) {
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The year is limited to four digits to keep the fixed width of %04d; QDate::isValid rejects
  // days such as 30 February.
  if (year < 1 || year > 9999 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59) {
    throw std::invalid_argument("invalid date or time");
  }
  const int weekDay = QDate(year, month, day).dayOfWeek() % 7;  // Qt counts Monday as 1, Sunday as 7
  // month is within 1 to 12 here because isValid passed, so month 12 selects kMonths[11].
  return QString::asprintf("%s,%02d-%s-%04d %02d:%02d:%02d GMT", kDays[size_t(weekDay)], day,
                           kMonths[size_t(month - 1)], year, hour, minute, second);
}

}  // namespace ybc

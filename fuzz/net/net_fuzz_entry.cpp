#include "net_fuzz_entry.h"

#include <QRegularExpression>
#include <QString>
#include <stdexcept>
#include <string>

#include "base/text_fields.h"
#include "net/web_text.h"

namespace ybc::fuzz {

namespace {

// Decoding either fails on a broken escape or gives text; encoding then decoding gives the
// text back, and the encoding uses only its own alphabet.
bool CheckUrlCoding(const QString& text) {
  try {
    UrlDecode(text);
  } catch (const std::invalid_argument&) {
    if (!text.contains(u'%')) return false;
  }
  const QString encoded = UrlEncode(text);
  static const QRegularExpression alphabet(QStringLiteral(R"(^([A-Za-z0-9*@._\-$!'()+]|%[0-9A-F]{2})*$)"));
  return alphabet.match(encoded).hasMatch() && UrlDecode(encoded) == text;
}

// The value is a piece of the text itself.
bool CheckParamValue(const std::u16string& input) {
  const size_t split = input.find(u'\x01');
  const std::u16string_view text = std::u16string_view(input).substr(0, split);
  const std::u16string_view name =
      split == std::u16string::npos ? std::u16string_view() : std::u16string_view(input).substr(split + 1);
  const std::u16string_view value = ParamValue(text, name);
  return value.empty() || (value.data() >= text.data() && value.data() + value.size() <= text.data() + text.size());
}

bool CheckAddress(const QString& url) {
  const QString site = GetSiteUrl(url);
  const QString domain = GetDomainUrl(url);
  const qsizetype schemeEnd = site.indexOf(QStringLiteral("//")) + 2;
  if (schemeEnd < 2 || GetSiteUrl(site) != site) return false;
  if (!domain.startsWith(site.left(schemeEnd)) || domain.size() > site.size()) return false;
  if (GetUrlPath(url) + (url.contains(u'/') ? GetUrlFileName(url) : QString()) != url) return false;
  return SameUrl(url, url) && SameUrl(url, url + u'/') && SameUrl(url + u'/', url) &&
         !SameUrl(url, url + QStringLiteral("//"));
}

bool CheckHtml(const QString& text) {
  const QString encoded = HtmlEncode(text);
  HtmlDecode(text);
  return !encoded.contains(u'<') && !encoded.contains(u'>') && !encoded.contains(u'"') &&
         HtmlDecode(encoded).size() <= encoded.size();
}

bool CheckHttpDate(const uint8_t* data, size_t size) {
  uint16_t parts[6] = {};
  for (size_t i = 0; i < 6 && 2 * i + 1 < size; ++i) parts[i] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
  try {
    return FormatHttpDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]).size() == 28;
  } catch (const std::invalid_argument&) {
    return true;
  }
}

}  // namespace

bool NetTextEntry(const uint8_t* data, size_t size) {
  if (size == 0) return true;
  const auto* bytes = reinterpret_cast<const char*>(data + 1);
  const QString text = QString::fromUtf8(bytes, qsizetype(size - 1));
  switch (data[0] % 5) {
    case 0:
      return CheckUrlCoding(text);
    case 1:
      return CheckParamValue(text.toStdU16String());
    case 2:
      return CheckAddress(text);
    case 3:
      return CheckHtml(text);
    default:
      return CheckHttpDate(data + 1, size - 1);
  }
}

}  // namespace ybc::fuzz

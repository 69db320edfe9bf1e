/*
 * Converts between numbers and their texts. A float is written with std::to_chars in general
 * format with 15 significant digits, and then its '.' is replaced by the chosen separator. To read
 * a number, the text is trimmed, AsciiNumber maps the separator back to '.' and refuses non-ASCII
 * text, and std::from_chars parses the result. A reading counts only when the whole text is
 * consumed. One leading '+' is stripped by hand before parsing.
 */
#include "data/value_text.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ybc {

namespace {

// Drops every character up to U+0020 from both ends, which includes tabs and line breaks: " 12\t"
// becomes "12".
QStringView Trimmed(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= u' ') ++begin;
  while (end > begin && text[end - 1].unicode() <= u' ') --end;
  return text.sliced(begin, end - begin);
}

// The text as ASCII with the separator replaced by "."; nothing when it holds other characters.
std::optional<std::string> AsciiNumber(QStringView text, const QString& decimalPoint) {
  std::string out;
  out.reserve(size_t(text.size()));
  const bool plainPoint = decimalPoint == QLatin1String(".");
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A separator of several characters is matched as a whole. With "," as the separator, "1,5"
    // becomes "1.5", and a '.' in the text is then refused, so "1.5" cannot be read in that
    // locale.
    if (!plainPoint && !decimalPoint.isEmpty() && text.sliced(i).startsWith(decimalPoint)) {
      out.push_back('.');
      i += decimalPoint.size() - 1;
      continue;
    }
    const char16_t c = text[i].unicode();
    if (c >= 0x80 || (!plainPoint && c == u'.')) return std::nullopt;
    out.push_back(char(c));
  }
  return out;
}

}  // namespace

QString LocaleDecimalPoint() { return QLocale::system().decimalPoint(); }

QString FloatToText(double value, const QString& decimalPoint) {
  // 32 chars hold any 15-digit general form, with its sign, point and exponent, such as
  // "-1.23456789012345e-308".
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 15);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  if (decimalPoint != QLatin1String(".")) text.replace(QLatin1Char('.'), decimalPoint);
  return text;
}

std::optional<double> TextToFloat(QStringView text, const QString& decimalPoint) {
  const auto ascii = AsciiNumber(Trimmed(text), decimalPoint);
  if (!ascii || ascii->empty()) return std::nullopt;
  const std::string& digits = *ascii;
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  // A single '+' is skipped. A lone "+", "++5" and "+-5" are refused.
  if (*begin == '+' && (++begin == end || *begin == '+' || *begin == '-')) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // A text beyond the double range, such as "1e999", gives nothing rather than infinity.
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  // Trailing characters are refused: "12abc" gives nothing.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::optional<int64_t> TextToInt64(QStringView text) {
  const auto ascii = AsciiNumber(Trimmed(text), QStringLiteral("."));
  if (!ascii || ascii->empty()) return std::nullopt;
  const std::string& digits = *ascii;
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  if (*begin == '+' && (++begin == end || *begin == '+' || *begin == '-')) return std::nullopt;
  int64_t value = 0;
  // Stops at a '.', so "12.5" is refused. "9223372036854775808" overflows and is refused too.
  const auto result = std::from_chars(begin, end, value, 10);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is the first double above the range.
  constexpr double limit = 9223372036854775808.0;
  if (value >= limit) return std::numeric_limits<int64_t>::max();
  // -2^63 is itself in range and converts exactly, so only values below it are clamped.
  if (value < -limit) return std::numeric_limits<int64_t>::min();
  return int64_t(std::trunc(value));
}

}  // namespace ybc

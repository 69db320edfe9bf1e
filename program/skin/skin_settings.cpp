/*
 * Parses INI text into a two-level hash of lower-cased section and key names, and reads values
 * back from it. Load decodes bytes to text first, and LoadText always starts from empty contents.
 * Every lookup goes through Find, which lowers both names the same way the parser stored them.
 * ReadInteger passes the text it finds to ParseSkinInteger.
 */
#include "skin/skin_settings.h"

#include <QStringDecoder>

namespace {

QString DecodeText(const QByteArray& bytes) {
  // A byte-order mark picks the encoding and is dropped by the decoder; without one, the
  // locale's character set stands in for the system code page.
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
  QStringDecoder decoder(marked.value_or(QStringConverter::System));
  return decoder.decode(bytes);
}

}  // namespace

void TYBCSkinSettings::Load(const QByteArray& bytes) { LoadText(DecodeText(bytes)); }

void TYBCSkinSettings::LoadText(QStringView text) {
  FSections.clear();
  QHash<QString, QString>* current = nullptr;
  // Lines split on '\n' only; trimming then removes a trailing '\r', so CRLF text parses too.
  for (QStringView line : text.tokenize(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // A repeated section header returns the existing hash, so its keys merge with the earlier
      // ones.
      current = &FSections[line.mid(1, line.size() - 2).trimmed().toString().toLower()];
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // Lines before any section, lines without '=' and lines starting with '=' are skipped.
    if (current == nullptr || equals <= 0) continue;
    const QString key = line.left(equals).trimmed().toString().toLower();
    // The first value of a key counts.
    if (!current->contains(key)) current->insert(key, line.mid(equals + 1).trimmed().toString());
  }
}

const QString* TYBCSkinSettings::Find(const QString& section, const QString& key) const {
  const auto sectionIt = FSections.constFind(section.toLower());
  if (sectionIt == FSections.cend()) return nullptr;
  const auto valueIt = sectionIt->constFind(key.toLower());
  // The pointer aims into FSections and lasts until the contents are next loaded or cleared.
  return valueIt == sectionIt->cend() ? nullptr : &*valueIt;
}

QString TYBCSkinSettings::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const QString* value = Find(section, key);
  return value != nullptr ? *value : defaultValue;
}

int TYBCSkinSettings::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const QString* value = Find(section, key);
  if (value == nullptr) return defaultValue;
  return ybc::ParseSkinInteger(*value).value_or(defaultValue);
}

bool TYBCSkinSettings::SectionExists(const QString& section) const { return FSections.contains(section.toLower()); }

bool TYBCSkinSettings::ValueExists(const QString& section, const QString& key) const {
  return Find(section, key) != nullptr;
}

namespace ybc {

std::optional<int> ParseSkinInteger(QStringView text) {
  text = text.trimmed();
  bool negative = false;
  if (text.startsWith(u'-') || text.startsWith(u'+')) {
    negative = text.front() == u'-';
    text = text.mid(1);
  }
  int base = 10;
  if (text.startsWith(u'$')) {
    base = 16;
    text = text.mid(1);
  } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
    base = 16;
    text = text.mid(2);
  }
  // More than eight hex digits cannot fit in 32 bits, so such text fails before the loop.
  if (text.isEmpty() || (base == 16 && text.size() > 8)) return std::nullopt;
  int64_t value = 0;
  for (QChar c : text) {
    const int digit =
        c.isDigit() ? c.digitValue() : (base == 16 && c.isLetter() ? c.toLower().unicode() - 'a' + 10 : -1);
    if (c.unicode() > 0x7F || digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    // Decimal stops at INT32_MAX + 1, the largest magnitude a sign can still bring into range
    // ("-2147483648").
    if (base == 10 && value > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  // Hex keeps its low 32 bits as a signed value: "$FFFFFFFF" is 4294967295, which becomes -1.
  if (base == 16) value = int32_t(uint32_t(value));
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return int(value);
}

}  // namespace ybc

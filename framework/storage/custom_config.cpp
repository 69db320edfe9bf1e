/*
 * Implements the typed configuration reads and writes over four text operations supplied by a
 * derived store. Each method converts section and ident from BStr, turns its typed default or
 * value into text, calls the store, and for a read decodes the returned text; all of this runs
 * inside Guard. Booleans are stored as "True" or "False", integers in base 10, and floats with the
 * locale's decimal separator. The Master methods use the same conversions and differ only in the
 * store operation they call.
 */
#include "storage/custom_config.h"

#include "base/parameters.h"
#include "base/text.h"

namespace ybc {

using namespace Qt::StringLiterals;

namespace {

QString EncodeBool(YBCBool value) { return YBCToBool(value) ? u"True"_s : u"False"_s; }

// Only the exact text "True" is true; "true", "1" and any other text read as false.
YBCBool DecodeBool(const QString& text) { return YBCFromBool(text == u"True"_s); }

QString EncodeInteger(int64_t value) { return QString::number(value); }

// The whole 64-bit range reads back; anything else reads as 0.
int64_t DecodeInteger(const QString& text) {
  bool ok = false;
  // Text that is not a base-10 integer, or that is out of range, fails toLongLong and reads as 0.
  const qlonglong value = text.toLongLong(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

TYBCCustomConfig::TYBCCustomConfig(const QLocale& locale) : FLocale(locale) {
  FLocale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
}

void* TYBCCustomConfig::QueryExtra(const YBCGuid& iid) {
  return iid == YBC_IID_CONFIG2 ? static_cast<IYBCConfig*>(this) : nullptr;
}

// General format with 15 significant digits: plain digits where they fit, else a mantissa
// and a decimal exponent ("1.5E-7", "1E20").
QString TYBCCustomConfig::EncodeFloat(double value) const {
  // With 'g' and 15 digits, 0.1 gives "0.1" and 1e20 gives "1e+20".
  QString text = QString::number(value, 'g', 15);
  const qsizetype e = text.indexOf(u'e');
  if (e >= 0) {
    // Parsing the exponent as an int drops the plus sign and leading zeros: "1e+20" becomes "1E20"
    // and "1.5e-07" becomes "1.5E-7".
    const int exponent = text.mid(e + 1).toInt();
    text = text.left(e) + u'E' + QString::number(exponent);
  }
  // The point becomes the locale's separator, so 2.5 in a locale that uses a comma is written
  // "2,5".
  text.replace(u'.', FLocale.decimalPoint());
  return text;
}

double TYBCCustomConfig::DecodeFloat(const QString& text) const {
  const QString point = FLocale.decimalPoint();
  // Under a comma locale, any text containing "." reads as 0, even "2.5".
  if (point != u"."_s && text.contains(u'.')) return 0;
  QString plain = text.trimmed();
  plain.replace(point, u"."_s);
  bool ok = false;
  QLocale c = QLocale::c();
  // After the locale separator is turned into ".", the C locale parses the text; group separators
  // are rejected there, so "1,234" under a "." locale fails and reads as 0.
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  const double value = c.toDouble(plain, &ok);
  return ok ? value : 0;
}

YBCResult TYBCCustomConfig::ReadBool(YBCBStr section, YBCBStr ident, YBCBool def, YBCBool* value) {
  return Guard([&] {
    ClearOut(value);
    *value = DecodeBool(ReadValue(FromBStr(section), FromBStr(ident), EncodeBool(def)));
  });
}

YBCResult TYBCCustomConfig::ReadFloat(YBCBStr section, YBCBStr ident, double def, double* value) {
  return Guard([&] {
    ClearOut(value);
    *value = DecodeFloat(ReadValue(FromBStr(section), FromBStr(ident), EncodeFloat(def)));
  });
}

YBCResult TYBCCustomConfig::ReadInteger(YBCBStr section, YBCBStr ident, int64_t def, int64_t* value) {
  return Guard([&] {
    ClearOut(value);
    *value = DecodeInteger(ReadValue(FromBStr(section), FromBStr(ident), EncodeInteger(def)));
  });
}

YBCResult TYBCCustomConfig::ReadString(YBCBStr section, YBCBStr ident, YBCBStr def, YBCBStr* value) {
  return Guard([&] {
    ClearOut(value);
    *value = ToBStr(ReadValue(FromBStr(section), FromBStr(ident), FromBStr(def)));
  });
}

YBCResult TYBCCustomConfig::ReadMasterBool(YBCBStr section, YBCBStr ident, YBCBool def, YBCBool* value) {
  return Guard([&] {
    ClearOut(value);
    *value = DecodeBool(ReadMasterValue(FromBStr(section), FromBStr(ident), EncodeBool(def)));
  });
}

YBCResult TYBCCustomConfig::ReadMasterFloat(YBCBStr section, YBCBStr ident, double def, double* value) {
  return Guard([&] {
    ClearOut(value);
    *value = DecodeFloat(ReadMasterValue(FromBStr(section), FromBStr(ident), EncodeFloat(def)));
  });
}

YBCResult TYBCCustomConfig::ReadMasterInteger(YBCBStr section, YBCBStr ident, int64_t def, int64_t* value) {
  return Guard([&] {
    ClearOut(value);
    *value = DecodeInteger(ReadMasterValue(FromBStr(section), FromBStr(ident), EncodeInteger(def)));
  });
}

YBCResult TYBCCustomConfig::ReadMasterString(YBCBStr section, YBCBStr ident, YBCBStr def, YBCBStr* value) {
  return Guard([&] {
    ClearOut(value);
    *value = ToBStr(ReadMasterValue(FromBStr(section), FromBStr(ident), FromBStr(def)));
  });
}

YBCResult TYBCCustomConfig::WriteBool(YBCBStr section, YBCBStr ident, YBCBool value) {
  // Writes only encode; the store receives text in the same format that the matching read decodes.
  return Guard([&] { WriteValue(FromBStr(section), FromBStr(ident), EncodeBool(value)); });
}

YBCResult TYBCCustomConfig::WriteFloat(YBCBStr section, YBCBStr ident, double value) {
  return Guard([&] { WriteValue(FromBStr(section), FromBStr(ident), EncodeFloat(value)); });
}

YBCResult TYBCCustomConfig::WriteInteger(YBCBStr section, YBCBStr ident, int64_t value) {
  return Guard([&] { WriteValue(FromBStr(section), FromBStr(ident), EncodeInteger(value)); });
}

YBCResult TYBCCustomConfig::WriteString(YBCBStr section, YBCBStr ident, YBCBStr value) {
  return Guard([&] { WriteValue(FromBStr(section), FromBStr(ident), FromBStr(value)); });
}

YBCResult TYBCCustomConfig::WriteMasterBool(YBCBStr section, YBCBStr ident, YBCBool value) {
  return Guard([&] { WriteMasterValue(FromBStr(section), FromBStr(ident), EncodeBool(value)); });
}

YBCResult TYBCCustomConfig::WriteMasterFloat(YBCBStr section, YBCBStr ident, double value) {
  return Guard([&] { WriteMasterValue(FromBStr(section), FromBStr(ident), EncodeFloat(value)); });
}

YBCResult TYBCCustomConfig::WriteMasterInteger(YBCBStr section, YBCBStr ident, int64_t value) {
  return Guard([&] { WriteMasterValue(FromBStr(section), FromBStr(ident), EncodeInteger(value)); });
}

YBCResult TYBCCustomConfig::WriteMasterString(YBCBStr section, YBCBStr ident, YBCBStr value) {
  return Guard([&] { WriteMasterValue(FromBStr(section), FromBStr(ident), FromBStr(value)); });
}

}  // namespace ybc

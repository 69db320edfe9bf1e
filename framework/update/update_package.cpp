#include "update_package.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "base/text.h"
#include "ybc_ptr.h"

namespace ybc {

namespace {

int64_t ParseField(const QString& field) {
  bool ok = false;
  const int value = field.toInt(&ok, 10);
  // toInt also accepts surrounding blanks; a version field is the digits alone.
  if (!ok || field.isEmpty() || field.trimmed() != field) {
    throw TYBCVersionError("version field is not a decimal number: " + field.toStdString());
  }
  return value;
}

}  // namespace

TYBCVersion ParseVersion(IYBCUtils& utils, const QString& text) {
  TYBCVersion version{};
  const QBStr bText(text);
  const QBStr separator(QStringLiteral("."));
  for (int32_t index = 1; index <= 4; ++index) {
    BStr field;
    Check(utils.GetField(bText, separator, index, field.Out()));
    version[size_t(index - 1)] = ParseField(FromBStr(field.Get()));
  }
  return version;
}

int64_t CompareVersion(IYBCUtils& utils, const QString& text, const TYBCVersion& own) {
  const TYBCVersion version = ParseVersion(utils, text);
  for (size_t i = 0; i < version.size(); ++i) {
    if (version[i] != own[i]) return version[i] - own[i];
  }
  return 0;
}

QString DescriptionValue(IYBCData& data, const QString& key) {
  BStr value;
  Check(data.GetString(QBStr(key), value.Out()));
  return FromBStr(value.Get());
}

TYBCVersion RunningVersion(IYBCUtils& utils) {
  BStr file;
  Check(utils.GetApplicationFile(file.Out()));
  uint16_t major = 0, minor = 0, release = 0, build = 0;
  YBCBool ok = YBC_FALSE;
  Check(utils.GetFileVersion(file, &major, &minor, &release, &build, &ok));
  if (!YBCToBool(ok)) return TYBCVersion{};
  return TYBCVersion{major, minor, release, build};
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

QString LoadDescriptionText(const QString& file) {
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.toStdString());
  const QByteArray bytes = input.readAll();
  if (const auto encoding = QStringConverter::encodingForData(bytes)) {
    // The decoder drops the mark itself.
    QStringDecoder decoder(*encoding);
    return decoder.decode(bytes);
  }
  return QString::fromLocal8Bit(bytes);
}

void SaveDescriptionText(const QString& file, const QString& text) {
  QSaveFile output(file);
  if (!output.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + file.toStdString());
  const QByteArray bytes = text.toLocal8Bit();
  if (output.write(bytes) != bytes.size() || !output.commit()) {
    throw std::runtime_error("cannot write " + file.toStdString());
  }
}

}  // namespace ybc

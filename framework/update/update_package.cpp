/*
 * Shared helpers for version texts and the update.conf description. Versions are split into four
 * fields by the utilities' GetField, and each field must be plain decimal digits. Descriptions are
 * read with a size cap and a check for a byte-order mark, written through QSaveFile, and renamed
 * aside when damaged. The functions keep no shared state. Version text errors raise
 * TYBCVersionError, file errors raise runtime_error, and failed utility calls go through Check.
 */
#include "update/update_package.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "abi/ybc_ptr.h"
#include "base/text.h"

namespace ybc {

namespace {

int64_t ParseField(const QString& field) {
  bool ok = false;
  // A field outside the int range leaves ok false, so "4294967296" is rejected rather than
  // wrapped.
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
  // GetField numbers its fields from 1, so index 1 fills version[0], the major number.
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
  const QFileInfo info(file);
  if (!info.isFile()) throw std::runtime_error(file.toStdString() + " is not a regular file");
  if (info.size() > kMaxDocumentBytes) throw std::runtime_error(file.toStdString() + " is too large");
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.toStdString());
  // The file may have grown since it was looked at.
  const QByteArray bytes = input.read(kMaxDocumentBytes + 1);
  if (bytes.size() > kMaxDocumentBytes) throw std::runtime_error(file.toStdString() + " is too large");
  // encodingForData returns an encoding only when the bytes start with a byte-order mark. Without
  // one, the bytes are read in the local 8-bit code page.
  if (const auto encoding = QStringConverter::encodingForData(bytes)) {
    // The decoder drops the mark itself.
    QStringDecoder decoder(*encoding);
    return decoder.decode(bytes);
  }
  return QString::fromLocal8Bit(bytes);
}

QString SetAsideDamaged(const QString& file) {
  const QString stem =
      file + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = stem;
  // exists follows links and is false for a dangling link, so isSymLink also counts a link as
  // taken. Two files set aside in the same second become "...-HHmmss" and "...-HHmmss-2".
  for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
    target = stem + u'-' + QString::number(n);
  }
  // QFile::rename does not overwrite an existing target; on failure the file stays where it was.
  return QFile::rename(file, target) ? target : QString();
}

void SaveDescriptionText(const QString& file, const QString& text) {
  // QSaveFile writes to a temporary file. If commit is never reached, the temporary file is
  // discarded and the old update.conf stays intact.
  QSaveFile output(file);
  if (!output.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + file.toStdString());
  const QByteArray bytes = text.toLocal8Bit();
  if (output.write(bytes) != bytes.size() || !output.commit()) {
    throw std::runtime_error("cannot write " + file.toStdString());
  }
}

}  // namespace ybc

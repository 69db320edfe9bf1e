// libFuzzer harness of the skin configuration reader: any bytes load without fault, and what
// loaded reads back consistently.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "skin/skin_settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  TYBCSkinSettings settings;
  settings.Load(bytes);

  // Names taken from the input itself reach the sections and keys it defines.
  const QString text = QString::fromUtf8(bytes);
  static const QRegularExpression words(QStringLiteral("[^\\[\\]=;\\r\\n]+"));
  // Values end at a line break, so a default holding one is never a value read from the file.
  const QString absent = QStringLiteral("\n");
  int queried = 0;
  QString previous;
  for (auto it = words.globalMatch(text); it.hasNext() && queried < 64; ++queried) {
    const QString word = it.next().captured().trimmed();
    const QString value = settings.ReadString(previous, word, absent);
    const int number = settings.ReadInteger(previous, word, -7);
    // A value that reads as a number reads as the same number from its own digits.
    if (const auto parsed = ybc::ParseSkinInteger(value)) Check(*parsed == number);
    Check(settings.ValueExists(previous, word) == (value != absent));
    // Names compare without regard to case (where upper-casing goes back to the same lower case).
    const QString upperSection = previous.toUpper();
    const QString upperWord = word.toUpper();
    if (upperSection.toLower() == previous.toLower() && upperWord.toLower() == word.toLower()) {
      Check(settings.ReadString(upperSection, upperWord, absent) == value);
    }
    if (const auto parsed = ybc::ParseSkinInteger(word)) {
      Check(ybc::ParseSkinInteger(QString::number(*parsed)) == parsed);
    }
    previous = word;
  }
  return 0;
}

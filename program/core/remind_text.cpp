/*
 * Builds the texts the rest reminder and rest screen show from counts of seconds and milliseconds,
 * each from its own input alone.
 */
#include "core/remind_text.h"

#include <algorithm>

#include "core/office_date.h"

namespace office {

QString WorkTimeSentence(uint32_t seconds) {
  QString text = QStringLiteral("您已经连续工作");
  const auto hours = uint16_t(seconds / 3600);
  if (hours != 0) text += QStringLiteral(" %1 小时").arg(hours);
  // The minutes left after whole hours; a zero part is left out, so 3,600 s names only the hour.
  const uint32_t minutes = seconds % 3600 / 60;
  if (minutes != 0) text += QStringLiteral(" %1 分钟").arg(minutes);
  return text + QStringLiteral("了，请注意休息。");
}

int CountdownSeconds(int steps, int stepMs) {
  const int64_t ms = int64_t(steps) * stepMs;
  // Adding 999 rounds up: 7,500 ms gives 8, 1 ms gives 1; a zero or negative product gives 0.
  return ms <= 0 ? 0 : int((ms + 999) / 1000);
}

QString NaturalRestHint(int64_t ms, const QTime& end, const QLocale& locale) {
  // Adding 30,000 rounds to the nearest minute: 89,999 ms gives 1, 90,000 gives 2.
  const int64_t minutes = std::max<int64_t>(1, (ms + 30000) / 60000);
  return QStringLiteral("\n已记录自然休息 %1 分钟（到 %2）").arg(minutes).arg(ShortTimeText(end, locale));
}

QString MinuteSecondText(int64_t seconds) {
  const int64_t count = seconds <= 0 ? 0 : seconds;
  const QString minutes =
      QStringLiteral("%1:%2").arg(count % 3600 / 60, 2, 10, QLatin1Char('0')).arg(count % 60, 2, 10, QLatin1Char('0'));
  return count < 3600 ? minutes : QString::number(count / 3600) + u':' + minutes;
}

}  // namespace office

#include "remind_text.h"

namespace office {

QString WorkTimeSentence(uint32_t seconds) {
  QString text = QStringLiteral("您已经连续工作");
  const auto hours = uint16_t(seconds / 3600);
  if (hours != 0) text += QStringLiteral(" %1 小时").arg(hours);
  const uint32_t minutes = seconds % 3600 / 60;
  if (minutes != 0) text += QStringLiteral(" %1 分钟").arg(minutes);
  return text + QStringLiteral("了，请注意休息。");
}

int CountdownNumber(int position) { return position <= 0 ? 0 : (position + 9) / 10; }

QString MinuteSecondText(int64_t seconds) {
  const int64_t count = seconds <= 0 ? 0 : seconds;
  const QString minutes =
      QStringLiteral("%1:%2").arg(count % 3600 / 60, 2, 10, QLatin1Char('0')).arg(count % 60, 2, 10, QLatin1Char('0'));
  return count < 3600 ? minutes : QString::number(count / 3600) + u':' + minutes;
}

}  // namespace office

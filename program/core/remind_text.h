// What the rest reminder popup and the rest screen say and count.
#pragma once

#include <QLocale>
#include <QString>
#include <QTime>
#include <cstdint>

namespace office {

// "您已经连续工作 1 小时 5 分钟了，请注意休息。" for the seconds worked without a rest.
QString WorkTimeSentence(uint32_t seconds);

// The number on the countdown bar: the whole seconds left of Steps steps of StepMs each,
// rounded up, so that "8 秒后开始休息" is true (8 at 7.5 s, 1 in the last second, 0 at the end).
int CountdownSeconds(int steps, int stepMs);

// The tray hint's line for a natural rest the program recorded: "\n已记录自然休息 12 分钟（到
// 13:58）", minutes rounded, at least 1; the time in the locale's short format.
QString NaturalRestHint(int64_t ms, const QTime& end, const QLocale& locale = QLocale());

// "mm:ss" for a count of seconds, "h:mm:ss" from an hour on (an exercise can outlast the rest
// by that much); a count below 0 shows "00:00".
QString MinuteSecondText(int64_t seconds);

}  // namespace office

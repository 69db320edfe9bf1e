// What the rest reminder popup and the rest screen say and count.
#pragma once

#include <QString>
#include <cstdint>

namespace office {

// "您已经连续工作 1 小时 5 分钟了，请注意休息。" for the seconds worked without a rest.
QString WorkTimeSentence(uint32_t seconds);

// The number on the countdown bar: Position / 10 rounded up (15 at the start, 0 at the end).
int CountdownNumber(int position);

// "mm:ss" for a count of seconds, "h:mm:ss" from an hour on (an exercise can outlast the rest
// by that much); a count below 0 shows "00:00".
QString MinuteSecondText(int64_t seconds);

}  // namespace office

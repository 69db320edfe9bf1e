// What the rest reminder popup says and counts.
#pragma once

#include <QString>
#include <cstdint>

namespace office {

// "您已经连续工作 1 小时 5 分钟了，请注意休息。" for the seconds worked without a rest.
QString WorkTimeSentence(uint32_t seconds);

// The number on the countdown bar: Position / 10 rounded up (15 at the start, 0 at the end).
int CountdownNumber(int position);

}  // namespace office

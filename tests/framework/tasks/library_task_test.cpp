// Tasks made by the library's manager and polled by its task thread, in real time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "abi/ybc_variant.h"
#include "core_application.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using Clock = std::chrono::steady_clock;
using ybc::test::TestCallback;

template <class I>
ComPtr<I> Query(int32_t kind) {
  ComPtr<IYBCInterface> object;
  YBCQueryInterface(object.Out(), kind);
  return object.As<I>();
}

class LibraryTaskTest : public ::testing::Test {
 protected:
  // PumpUntilCount delivers notifications by processing Qt events, so a QCoreApplication must
  // exist before any test runs.
  static void SetUpTestSuite() { ybc::test::EnsureCoreApplication(); }

  // The data object comes from the library itself, not from the test's own data code, so the real
  // manager reads it.
  ComPtr<TestCallback> Callback(const char16_t* type) {
    auto callback = ybc::MakeObject<TestCallback>(Query<IYBCData>(YBC_KIND_DATA));
    ybc::Check(callback->Data().SetString(BStr(u"type"), BStr(type)));
    return callback;
  }
  // Gives an empty pointer when the manager makes no task, which the name test checks for unknown
  // types.
  ComPtr<IYBCScheduleTask> Create(TestCallback& callback) {
    ComPtr<IYBCScheduleTask> task;
    ybc::Check(FManager->CreateTask(&callback, task.Out()));
    return task;
  }
  // Pumps the loop until count notifications arrived or limit has passed.
  bool PumpUntilCount(TestCallback& callback, size_t count, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    // Each pass processes events for at most 1 ms and then sleeps 200 µs, so the deadline is
    // checked often.
    while (callback.Times().size() < count && Clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The count is checked again, so a notification delivered on the last pass still counts as
    // success.
    return callback.Times().size() >= count;
  }
  // Truncates to whole milliseconds, for example 149.9 ms gives 149.
  static long Ms(Clock::duration span) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
  }

  ComPtr<IYBCManager> FManager = Query<IYBCManager>(YBC_KIND_MANAGER);
};

TEST_F(LibraryTaskTest, CreateTaskMakesTheFiveKindsByTheirExactName) {
  // The type is matched by exact name: each of these five makes a task that reports the very
  // callback it was made with.
  for (const char16_t* type : {u"REPEAT", u"HTTPGET", u"HTTPGETONCE", u"TIME", u"UPDATE"}) {
    auto callback = Callback(type);
    auto task = Create(*callback);
    ASSERT_TRUE(task) << BStr(type).Utf8();
    EXPECT_EQ(ComPtr<IYBCCallback>::Attach(task->GetCallback()).Get(), static_cast<IYBCCallback*>(callback.Get()));
    ybc::Check(FManager->RemoveTask(task.Get()));
  }
  // Lower case, mixed case and the empty string all make no task.
  for (const char16_t* type : {u"update", u"Repeat", u""}) {
    auto callback = Callback(type);
    EXPECT_FALSE(Create(*callback)) << BStr(type).Utf8();
  }
}

TEST_F(LibraryTaskTest, RepeatFiresOnTimeThroughTheTaskThread) {
  auto callback = Callback(u"REPEAT");
  ybc::Check(callback->Data().SetInt64(BStr(u"interval"), 150));
  ybc::Check(callback->Data().SetInt64(BStr(u"interval2"), 100));
  const auto created = Clock::now();
  auto task = Create(*callback);
  // Three notifications cover the first wait (150) and two later waits (100).
  ASSERT_TRUE(PumpUntilCount(*callback, 3, std::chrono::seconds(10)));
  // The task is removed before the times are read, so no further notification can arrive.
  ybc::Check(FManager->RemoveTask(task.Get()));
  const auto times = callback->Times();
  const long first = Ms(times[0] - created);
  const long second = Ms(times[1] - times[0]);
  const long third = Ms(times[2] - times[1]);
  std::printf("REPEAT 150/100 ms: notified after %ld, %ld, %ld ms\n", first, second, third);
  // The tick counter counts whole milliseconds, so a span may read one less on this clock.
  EXPECT_GE(first, 149);
  EXPECT_GE(second, 99);
  EXPECT_GE(third, 99);
  // A loose upper bound, so a slow machine does not fail the test.
  EXPECT_LT(first, 1150) << "far later than due";

  ybc::Variant value;
  ybc::Check(callback->Data().GetVariant(BStr(u"task"), value.Out()));
  EXPECT_EQ(value.Type(), YBC_VT_NULL) << "removing the task stops it";
}

TEST_F(LibraryTaskTest, TimeFiresOnceThroughTheTaskThread) {
  // The manager's own clock, the one its tasks compare `time` against.
  auto clock = ComPtr<IYBCClock>::Attach(FManager->GetClock());
  uint16_t y, mo, d, h, mi, s, ms;
  ybc::Check(clock->GetDateTime(&y, &mo, &d, &h, &mi, &s, &ms));
  // 300 ms ahead as a date-time: days since 1899-12-30.
  const auto days =
      std::chrono::sys_days(std::chrono::year(y) / mo / d) - std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
  // Whole days plus the fraction of the day; for example, 12:00:00.000 adds 0.5.
  const double now = double(days.count()) + ((h * 60.0 + mi) * 60.0 + s + ms / 1000.0) / 86400.0;
  auto callback = Callback(u"TIME");
  // 0.3 / 86400 of a day is 300 ms.
  ybc::Check(callback->Data().SetFloat(BStr(u"time"), now + 0.3 / 86400.0));
  const auto created = Clock::now();
  auto task = Create(*callback);
  ASSERT_TRUE(PumpUntilCount(*callback, 1, std::chrono::seconds(10)));
  // A TIME task fires once: no second notification arrives in the next 400 ms.
  EXPECT_FALSE(PumpUntilCount(*callback, 2, std::chrono::milliseconds(400)));
  ybc::Check(FManager->RemoveTask(task.Get()));
  const long late = Ms(callback->Times()[0] - created);
  std::printf("TIME 300 ms ahead: notified after %ld ms\n", late);
  // 299 allows for the one whole millisecond that Ms may lose.
  EXPECT_GE(late, 299);
  EXPECT_LT(late, 1300);
}

}  // namespace

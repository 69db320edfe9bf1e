// HTTPGET and HTTPGETONCE against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "base/date_time.h"
#include "core/clock.h"
#include "core/utils.h"
#include "data/data.h"
#include "http_test_server.h"
#include "task_test_support.h"
#include "tasks/http_get_task.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::ComPtr;
using ybc::test::IsArmed;
using ybc::test::PollOnce;
using ybc::test::PumpUntil;
using ybc::test::TestCallback;

// Fixture with a local HTTP server whose four routes each count their hits in FHits. Every task
// made through Get or GetOnce is kept in FTasks, so TearDown can stop it even after a failed
// assertion.
class HttpGetTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ybc::test::EnsureMainLoop();
    // The callback owns one data object for the whole test; Get and GetOnce write a task's
    // settings into it before they make the task.
    FCallback = ybc::MakeObject<TestCallback, TestCallback>(ybc::CreateData());
    auto& server = FServer.Server();
    // The success tests read this JSON body back as the fields a=1 and b="x" of the callback data.
    server.Get("/doc", [this](const httplib::Request&, httplib::Response& response) {
      ++FHits;
      response.set_content(R"({"a":1,"b":"x"})", "application/json; charset=utf-8");
    });
    // Status 200 with an empty body, which the retry test expects to count as a failed fetch.
    server.Get("/empty", [this](const httplib::Request&, httplib::Response& response) {
      ++FHits;
      response.set_content("", "text/plain");
    });
    // The body is valid JSON, yet the task must not notify, so the 404 status alone has to make
    // the fetch fail.
    server.Get("/missing", [this](const httplib::Request&, httplib::Response& response) {
      ++FHits;
      response.status = 404;
      response.set_content(R"({"a":2})", "application/json");
    });
    // Sends nothing until released or until the client goes away.
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      ++FHits;
      // The provider runs only once the body is being sent, so FSlowStarted tells the stop test
      // that the client is really waiting on this request.
      response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        FSlowStarted = true;
        while (!FRelease && sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Reached when FRelease is set or the client has gone away; either way the handler thread
        // can end.
        sink.done();
        return true;
      });
    });
    FServer.Start();
  }
  // The order matters: tasks are stopped first so no new run starts, the slow handler is released
  // so its loop ends, and workers are joined before the server they may still be talking to is
  // stopped.
  void TearDown() override {
    for (auto& task : FTasks) task->Stop();
    FRelease = true;
    ybc::test::JoinWorkers();
    FServer.Stop();
  }

  ComPtr<IYBCCallback> Callback() { return ComPtr<IYBCCallback>(FCallback.Get()); }

  // The tasks read time from FTicks and FClock, so each Advance moves both their due times and the
  // clock's date-time.
  ybc::TYBCTaskServices Services() {
    ybc::TYBCTaskServices services;
    services.Ticks = &FTicks;
    services.Clock = FClock;
    services.Utils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
    return services;
  }

  // The fields go into the shared callback data before the task is made, and the task joins FTasks
  // for TearDown.
  ComPtr<TYBCHTTPGetTask> Get(const std::string& path, int64_t interval, int64_t interval2) {
    IYBCData& data = FCallback->Data();
    ybc::Check(data.SetString(BStr(u"type"), BStr(u"HTTPGET")));
    ybc::Check(data.SetString(BStr(u"url"), BStr(FServer.Url(path))));
    ybc::Check(data.SetInt64(BStr(u"interval"), interval));
    ybc::Check(data.SetInt64(BStr(u"interval2"), interval2));
    auto task = ybc::MakeObject<TYBCHTTPGetTask, TYBCHTTPGetTask>(Callback(), Services());
    FTasks.push_back(ComPtr<IYBCScheduleTask>(task.Get()));
    return task;
  }

  // The due time is the tasks' own clock reading plus inMilliseconds; for example, 2000 makes the
  // task due once FTicks has moved 2000 ms.
  ComPtr<TYBCHTTPGetOnceTask> GetOnce(const std::string& path, int64_t inMilliseconds) {
    ybc::DateTimeParts now;
    ybc::Check(
        FClock->GetDateTime(&now.Year, &now.Month, &now.Day, &now.Hour, &now.Minute, &now.Second, &now.Millisecond));
    IYBCData& data = FCallback->Data();
    ybc::Check(data.SetString(BStr(u"type"), BStr(u"HTTPGETONCE")));
    ybc::Check(data.SetString(BStr(u"url"), BStr(FServer.Url(path))));
    ybc::Check(
        data.SetFloat(BStr(u"time"), ybc::MillisecondsToDateTime(ybc::PartsToMilliseconds(now) + inMilliseconds)));
    auto task = ybc::MakeObject<TYBCHTTPGetOnceTask, TYBCHTTPGetOnceTask>(Callback(), Services());
    FTasks.push_back(ComPtr<IYBCScheduleTask>(task.Get()));
    return task;
  }

  // Polls a due task and waits until its run has ended (re-armed).
  template <class Task>
  void RunOnce(Task& task) {
    // An ASSERT here returns only from RunOnce, and gtest still records the failure for the test.
    ASSERT_EQ(task.MillisecondsUntilDue(), 0u) << "the task is not due";
    PollOnce(task);
    // Being armed again is the sign that the worker's run is over, whether it notified or not.
    ASSERT_TRUE(PumpUntil([&] { return IsArmed(task); }));
  }

  platform::ManualTickSource FTicks{7000};
  ComPtr<IYBCClock> FClock = ybc::MakeObject<TYBCClock, IYBCClock>(FTicks);
  ybc::test::HttpTestServer FServer;
  // Atomic because the handlers run on the server's threads while the test reads the count.
  std::atomic<int> FHits{0};
  std::atomic<bool> FSlowStarted{false};
  std::atomic<bool> FRelease{false};
  ComPtr<TestCallback> FCallback;
  std::vector<ComPtr<IYBCScheduleTask>> FTasks;
};

TEST_F(HttpGetTaskTest, SuccessReplacesTheDataWithTheResponseAndTheTask) {
  // The first wait is 1000 ms; after a successful notification the wait becomes 5000 ms.
  auto task = Get("/doc", 1000, 5000);
  FTicks.Advance(1000);
  RunOnce(*task);
  ASSERT_EQ(FCallback->Count(), 1);
  EXPECT_EQ(FCallback->Int64(u"a"), 1);
  EXPECT_EQ(FCallback->String(u"b"), u"x");
  // The response replaces the data, so the request's own fields url and type are gone.
  EXPECT_FALSE(FCallback->Has(u"url"));
  EXPECT_FALSE(FCallback->Has(u"type"));
  ybc::Variant value;
  ybc::Check(FCallback->Data().GetVariant(BStr(u"task"), value.Out()));
  // A YBC_VT_UNKNOWN value holds an interface pointer; querying it as IYBCScheduleTask must give
  // back this very task.
  ASSERT_EQ(value.Type(), YBC_VT_UNKNOWN);
  EXPECT_EQ(ComPtr<IYBCInterface>(value.Get().punkVal).As<IYBCScheduleTask>().Get(),
            static_cast<IYBCScheduleTask*>(task.Get()));
  EXPECT_EQ(task->MillisecondsUntilDue(), 5000u) << "after the first notification the wait is interval2";
}

TEST_F(HttpGetTaskTest, FailedOrEmptyFetchRetriesAfterTheFirstIntervalWithoutNotifying) {
  // Case by case: an empty body, a 404, and a URL on a port this server does not use, so that last
  // one adds no hits.
  for (const std::string& url : {FServer.Url("/empty"), FServer.Url("/missing"), std::string("http://127.0.0.1:1/")}) {
    SCOPED_TRACE(url);
    IYBCData& data = FCallback->Data();
    ybc::Check(data.SetString(BStr(u"url"), BStr(url)));
    ybc::Check(data.SetInt64(BStr(u"interval"), 1000));
    ybc::Check(data.SetInt64(BStr(u"interval2"), 5000));
    auto task = ybc::MakeObject<TYBCHTTPGetTask, TYBCHTTPGetTask>(Callback(), Services());
    FTasks.push_back(ComPtr<IYBCScheduleTask>(task.Get()));
    FTicks.Advance(1000);
    RunOnce(*task);
    EXPECT_EQ(FCallback->Count(), 0);
    // A failed or empty fetch waits interval (1000), not interval2.
    EXPECT_EQ(task->MillisecondsUntilDue(), 1000u);
    FTicks.Advance(1000);
    RunOnce(*task);
    EXPECT_EQ(FCallback->Count(), 0);
  }
  // 2 runs each for /empty and /missing give 4; the third URL never reaches the server.
  EXPECT_EQ(FHits.load(), 4);
}

TEST_F(HttpGetTaskTest, StopWhileFetchingEndsTheRunWithoutNotifying) {
  auto task = Get("/slow", 10, 10);
  FTicks.Advance(10);
  PollOnce(*task);
  // The request is now stuck in the handler, so Stop has to end a fetch that is still open.
  ASSERT_TRUE(PumpUntil([&] { return FSlowStarted.load(); }));
  const auto start = std::chrono::steady_clock::now();
  ybc::Check(task->Stop());
  // 2 references are left, the local `task` and its FTasks entry, once the worker and the data's
  // `task` value have let go.
  ASSERT_TRUE(PumpUntil([&] { return task->RefCount() == 2; })) << "the fetch did not end";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // FRelease is still false, so the fetch ended without the server ever finishing its answer.
  EXPECT_FALSE(FRelease.load()) << "the server never answered";
  // Extra pumping gives a late notification time to arrive before Count is checked.
  ybc::test::PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(FCallback->Count(), 0);
  EXPECT_FALSE(IsArmed(*task));
  ybc::Variant value;
  ybc::Check(FCallback->Data().GetVariant(BStr(u"task"), value.Out()));
  EXPECT_EQ(value.Type(), YBC_VT_NULL);
}

TEST_F(HttpGetTaskTest, OnceFetchesAtItsTimeAndNeverAgain) {
  auto task = GetOnce("/doc", 2000);
  // One tick short of due: PollOnce starts no run, so the task stays armed.
  FTicks.Advance(1999);
  PollOnce(*task);
  EXPECT_TRUE(IsArmed(*task));
  FTicks.Advance(1);
  RunOnce(*task);
  ASSERT_EQ(FCallback->Count(), 1);
  EXPECT_EQ(FCallback->Int64(u"a"), 1);
  // The response replaces the data, so the request's time field is gone.
  EXPECT_FALSE(FCallback->Has(u"time"));
  // A whole day later the task is still armed but never runs again, as FHits stays 1.
  FTicks.Advance(86400000);
  PollOnce(*task);
  EXPECT_TRUE(IsArmed(*task));
  EXPECT_EQ(FHits.load(), 1);
}

TEST_F(HttpGetTaskTest, OnceWithAFailedFetchIsNotRetried) {
  auto task = GetOnce("/missing", 100);
  FTicks.Advance(100);
  // The 404 ends the run without notifying.
  RunOnce(*task);
  FTicks.Advance(86400000);
  PollOnce(*task);
  // A failed one-time fetch is not retried: still one hit and no notification a day later.
  EXPECT_TRUE(IsArmed(*task));
  EXPECT_EQ(FHits.load(), 1);
  EXPECT_EQ(FCallback->Count(), 0);
}

}  // namespace

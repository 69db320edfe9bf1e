// Watching addresses: the connection-check thread reports changes on the main thread
// through the relay.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <thread>

#include "base/sync_helper.h"
#include "core_application.h"
#include "data/data.h"
#include "net/internet.h"
#include "test_callback.h"

namespace {

using namespace std::chrono_literals;
using ybc::BStr;
using ybc::test::PumpFor;
using ybc::test::PumpUntil;
using ybc::test::TestCallback;

// A TCP port on 127.0.0.1 that accepts connections until it is closed.
class ListeningPort {
 public:
  ListeningPort() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(FSocket, 64) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    FPort = ntohs(address.sin_port);
  }
  ~ListeningPort() { Close(); }
  void Close() {
    if (FSocket >= 0) close(std::exchange(FSocket, -1));
  }
  std::u16string Url() const { return BStr(std::string_view("http://127.0.0.1:" + std::to_string(FPort) + "/")).Str(); }

 private:
  int FSocket = -1;
  int FPort = 0;
};

class InternetTrackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ybc::test::EnsureCoreApplication(); }

  InternetTrackTest()
      : FInternet(ybc::MakeObject<TYBCInternet, IYBCInternet>(
            std::make_shared<ybc::TYBCCookieStore>(QDir::tempPath() + "/cookies.txt", &ybc::TYBCCookieStore::SystemNow),
            50ms)) {}

  // Nothing may be waiting for the main thread when the service goes.
  ~InternetTrackTest() override {
    FInternet->TrackConnection(BStr(u"http://127.0.0.1:1/"), YBC_FALSE, nullptr);
    PumpFor(200ms);
  }

  bool Check(const std::u16string& url) {
    YBCBool reachable = YBC_FALSE;
    EXPECT_EQ(FInternet->CheckConnection(BStr(url), &reachable), YBC_S_OK);
    return YBCToBool(reachable);
  }

  TYBCSyncHelper FRelay;
  ybc::ComPtr<IYBCInternet> FInternet;
};

TEST_F(InternetTrackTest, ReachableAddressIsReportedOnceOnTheMainThreadAndChangesAfter) {
  ListeningPort port;
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  ASSERT_EQ(FInternet->TrackConnection(BStr(port.Url()), YBC_TRUE, callback.Get()), YBC_S_OK);

  ASSERT_TRUE(PumpUntil([&] { return callback->Count() == 1; }));
  EXPECT_TRUE(callback->Boolean(u"Status"));
  EXPECT_EQ(callback->String(u"URL"), port.Url());
  EXPECT_EQ(callback->Threads().at(0), std::this_thread::get_id());
  PumpFor(300ms);
  EXPECT_EQ(callback->Count(), 1) << "no further report while it stays reachable";

  // The next report waits for the main thread, so until it runs the table still answers
  // from the last check, without a connection attempt of its own.
  port.Close();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(Check(port.Url()));
  ASSERT_TRUE(PumpUntil([&] { return callback->Count() == 2; }));
  EXPECT_FALSE(callback->Boolean(u"Status"));
  EXPECT_FALSE(Check(port.Url()));
}

TEST_F(InternetTrackTest, UnreachableAddressIsNotReportedAtFirst) {
  std::u16string url;
  {
    ListeningPort closed;
    url = closed.Url();
  }
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  ASSERT_EQ(FInternet->TrackConnection(BStr(url), YBC_TRUE, callback.Get()), YBC_S_OK);
  PumpFor(300ms);
  EXPECT_EQ(callback->Count(), 0);
  EXPECT_FALSE(Check(url));
}

TEST_F(InternetTrackTest, UnwatchedAddressIsNoLongerReported) {
  ListeningPort port;
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  ASSERT_EQ(FInternet->TrackConnection(BStr(port.Url()), YBC_TRUE, callback.Get()), YBC_S_OK);
  ASSERT_TRUE(PumpUntil([&] { return callback->Count() == 1; }));
  ASSERT_EQ(FInternet->TrackConnection(BStr(port.Url()), YBC_FALSE, callback.Get()), YBC_S_OK);
  port.Close();
  PumpFor(300ms);
  EXPECT_EQ(callback->Count(), 1);
}

TEST_F(InternetTrackTest, FailingCallbackEndsTheThreadAndTheNextTrackStartsANewOne) {
  ListeningPort port;
  auto failing = ybc::MakeObject<TestCallback>(ybc::CreateData());
  failing->FailNotify = true;
  ASSERT_EQ(FInternet->TrackConnection(BStr(port.Url()), YBC_TRUE, failing.Get()), YBC_S_OK);
  ASSERT_TRUE(PumpUntil([&] { return failing->Count() == 1; }));
  // A running thread would report again: the failed report never stored the new status.
  PumpFor(300ms);
  EXPECT_EQ(failing->Count(), 1);

  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  ASSERT_EQ(FInternet->TrackConnection(BStr(port.Url()), YBC_TRUE, callback.Get()), YBC_S_OK);
  ASSERT_TRUE(PumpUntil([&] { return callback->Count() == 1; }));
  EXPECT_TRUE(callback->Boolean(u"Status"));
}

}  // namespace

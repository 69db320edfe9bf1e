// The network library is loaded by the first lease and unloaded after the last one.
#include <gtest/gtest.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "abi/ybc_string.h"
#include "base/network_library.h"
#include "http_test_server.h"

namespace {

using ybc::TYBCNetworkLease;
using ybc::TYBCNetworkLibrary;

// The check is a substring match on "/" plus the name in the process map, so a versioned file such
// as libcurl.so.4 also counts. It is false when the map cannot be read.
bool Mapped(const char* name) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/") + name);
}

class NetworkLibraryTest : public ::testing::Test {
 protected:
  // The library takes a function that returns the path to load. Here that path is the one built
  // into the test.
  TYBCNetworkLibrary FLibrary{[] { return std::string(YBC_NETWORK_LIBRARY); }};
};

TEST_F(NetworkLibraryTest, TheFirstLeaseLoadsTheLibraryAndTheLastOneUnloadsIt) {
  // Nothing may be mapped before the first lease, so the mappings seen next come from Acquire. The
  // test expects libcurl and libxml2 to appear and disappear together with the network library.
  for (const char* name : {"libYBCFrameworkNet.so", "libcurl.so", "libxml2.so"}) ASSERT_FALSE(Mapped(name)) << name;
  {
    std::optional<TYBCNetworkLease> first(FLibrary.Acquire());
    EXPECT_TRUE(FLibrary.Loaded());
    for (const char* name : {"libYBCFrameworkNet.so", "libcurl.so", "libxml2.so"}) EXPECT_TRUE(Mapped(name)) << name;
    {
      // A second lease only adds a user. Users becomes 2 while Loads stays at 1.
      const TYBCNetworkLease second = FLibrary.Acquire();
      EXPECT_EQ(FLibrary.Users(), 2);
    }
    EXPECT_TRUE(FLibrary.Loaded()) << "a lease is still held";
    // Releasing the last remaining lease unloads the library, so all three files leave the process
    // map.
    first.reset();
  }
  EXPECT_FALSE(FLibrary.Loaded());
  EXPECT_EQ(FLibrary.Loads(), 1);
  for (const char* name : {"libYBCFrameworkNet.so", "libcurl.so", "libxml2.so"}) EXPECT_FALSE(Mapped(name)) << name;
  { const TYBCNetworkLease again = FLibrary.Acquire(); }
  EXPECT_EQ(FLibrary.Loads(), 2);
}

TEST_F(NetworkLibraryTest, TwoFetchesAtOnceShareOneLoad) {
  std::mutex lock;
  std::condition_variable arrived;
  int waiting = 0;
  // After what its handlers use, so that it stops (and waits for them) first.
  ybc::test::HttpTestServer server;
  // Each request is answered once both have arrived, so both leases are held at once.
  server.Server().Get("/both", [&](const httplib::Request&, httplib::Response& response) {
    std::unique_lock hold(lock);
    ++waiting;
    arrived.notify_all();
    // Each handler blocks until both requests have arrived, so both fetches hold their leases at
    // the same moment. The 60 s cap stops a lost request from hanging the test.
    arrived.wait_for(hold, std::chrono::seconds(60), [&] { return waiting == 2; });
    response.set_content("answer", "text/plain");
  });
  server.Start();
  std::atomic<int> answered{0};
  const auto fetch = [&] {
    const TYBCNetworkLease network = FLibrary.Acquire();
    QString text;
    if (TYBCNetworkLease::Outcome(network->GetText(QString::fromStdString(server.Url("/both")), 1024, text, nullptr)) &&
        text == u"answer") {
      ++answered;
    }
  };
  std::thread one(fetch);
  std::thread two(fetch);
  one.join();
  two.join();
  // The server is stopped before the checks, so the handlers no longer touch the shared counter.
  server.Stop();
  EXPECT_EQ(answered.load(), 2);
  EXPECT_EQ(waiting, 2);
  // The two leases overlapped, yet there was one load only, and releasing both unloaded the
  // library.
  EXPECT_EQ(FLibrary.Loads(), 1);
  EXPECT_FALSE(FLibrary.Loaded());
}

TEST_F(NetworkLibraryTest, SessionCookiesOutliveAnUnload) {
  const ybc::BStr url(u"http://cookies.example/");
  {
    const TYBCNetworkLease network = FLibrary.Acquire();
    YBCBool ok = YBC_FALSE;
    ASSERT_EQ(network->Internet().SetCookie(url, ybc::BStr(u"kept"), ybc::BStr(u"session"), &ok), YBC_S_OK);
    ASSERT_TRUE(YBCToBool(ok));
  }
  // The library is really unloaded between setting the cookie and reading it, so the cookie must
  // be held by something that outlives the unload. GetCookie returns it as name=value.
  ASSERT_FALSE(FLibrary.Loaded());
  const TYBCNetworkLease network = FLibrary.Acquire();
  ybc::BStr cookie;
  ASSERT_EQ(network->Internet().GetCookie(url, ybc::BStr(u"session"), cookie.Out()), YBC_S_OK);
  EXPECT_EQ(std::u16string(cookie.View()), u"session=kept");
}

TEST_F(NetworkLibraryTest, ALibraryThatCannotBeLoadedIsAFailureNotACrash) {
  // A path that cannot be loaded makes Acquire throw. It leaves no load and no counted user
  // behind.
  TYBCNetworkLibrary missing([] { return std::string("/nonexistent/libYBCFrameworkNet.so"); });
  EXPECT_THROW(missing.Acquire(), std::runtime_error);
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.Users(), 0);
}

}  // namespace

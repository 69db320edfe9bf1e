// The caps of a page save as master settings of the loaded library, and how a save that
// reaches one tells its caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "abi/ybc_framework.h"
#include "abi/ybc_html.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "http_test_server.h"
#include "test_callback.h"

namespace {

using namespace std::chrono_literals;
using ybc::BStr;
using ybc::ComPtr;

// Returns whatever YBCQueryInterface puts into a fresh pointer for the given kind; its result code
// is not looked at here.
ComPtr<IYBCInterface> Service(int32_t kind) {
  ComPtr<IYBCInterface> object;
  YBCQueryInterface(object.Out(), kind);
  return object;
}

class WebPageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& server = FServer.Server();
    // Images are saved from the last: b, a, the dripping one, the endless one.
    server.Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
      // The page's four images, taken from the last one on, give two five-byte images first, then
      // the dripping one, then the endless one.
      response.set_content(R"(<img src="endless.png"><img src="drip.png"><img src="a.png"><img src="b.png">)",
                           "text/html");
    });
    server.Get("/small.html", [](const httplib::Request&, httplib::Response& response) {
      // Two five-byte images only, so with every cap at 0 the save finishes with no limit named.
      response.set_content(R"(<img src="a.png"><img src="b.png">)", "text/html");
    });
    for (const char* name : {"/a.png", "/b.png"})
      server.Get(name, [](const httplib::Request&, httplib::Response& response) {
        response.set_content("IMAGE", "image/png");
      });
    // Counts requests for the endless image so tests can tell whether the save ever started it.
    server.Get("/endless.png", [this](const httplib::Request&, httplib::Response& response) {
      ++FEndlessHits;
      // Sends 16384-byte blocks for as long as FRelease is false; returning false ends the
      // response. A 64 * 1024 byte cap is therefore reached after four blocks.
      response.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
        const std::string block(16384, 'x');
        return !FRelease && sink.write(block.data(), block.size());
      });
    });
    server.Get("/drip.png", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
        // Waits up to 50 × 10 ms = 500 ms between two-byte writes, checking FRelease each step so
        // teardown is not held. With a one-second resource limit, the image runs out of time.
        for (int i = 0; i < 50 && !FRelease; ++i) std::this_thread::sleep_for(10ms);
        return !FRelease && sink.write("xx", 2);
      });
    });
    // The server starts only after every route above is registered.
    FServer.Start();
    FConfig = Service(YBC_KIND_CONFIG).Query<IYBCConfig>();
    FInternet = Service(YBC_KIND_INTERNET).Query<IYBCInternet>();
    // Each test starts from all four caps at 0, which the small-page test shows names no limit.
    // Tests then raise only the caps they check.
    for (const char16_t* ident : kSettings)
      ybc::Check(FConfig->WriteMasterInteger(BStr(u"YBCFramework"), BStr(ident), 0));
  }

  void TearDown() override {
    // Set before Stop so both chunked providers return false and their server threads can end.
    FRelease = true;
    FServer.Stop();
  }

  // The four integer keys kept under the "YBCFramework" master section.
  static constexpr const char16_t* kSettings[] = {u"WebPageMaxResources", u"WebPageMaxBytes", u"WebPageMaxSeconds",
                                                  u"WebPageMaxResourceSeconds"};

  void Set(const char16_t* ident, int64_t value) {
    ybc::Check(FConfig->WriteMasterInteger(BStr(u"YBCFramework"), BStr(ident), value));
  }

  // Saves the page; the text is the "limit" its callback's data object holds afterwards.
  std::u16string Save(const char* page) {
    ComPtr<IYBCHtmlDocument> document;
    ybc::Check(FInternet.Query<IYBCHtmlLoader>()->LoadFromUrl(BStr(FServer.Url(page)), document.Out()));
    const auto progress = ybc::MakeObject<ybc::test::TestCallback>(Service(YBC_KIND_DATA).Query<IYBCData>());
    // Seeds "limit" with a marker, so a save that never writes it returns "left from before" and
    // fails every comparison.
    ybc::Check(progress->Data().SetString(BStr(u"limit"), BStr(u"left from before")));
    YBCBool ok = YBC_FALSE;
    // Saves under $HOME/saved/, so HOME must be set.
    const std::string folder = std::string(std::getenv("HOME")) + "/saved/";
    EXPECT_EQ(FInternet->SaveWebPage(document.Get(), progress.Get(), YBC_TRUE, nullptr, nullptr, BStr(folder), &ok),
              YBC_S_OK);
    EXPECT_TRUE(YBCToBool(ok)) << "a save that reaches a cap keeps what it has";
    BStr limit;
    ybc::Check(progress->Data().GetString(BStr(u"limit"), limit.Out()));
    return limit.Str();
  }

  ybc::test::HttpTestServer FServer;
  std::atomic<bool> FRelease{false};
  std::atomic<int> FEndlessHits{0};
  ComPtr<IYBCConfig> FConfig;
  ComPtr<IYBCInternet> FInternet;
};

// Every cap is 0, and the small page saves fully with "limit" set empty.
TEST_F(WebPageSettingsTest, ASaveWithinItsCapsNamesNone) { EXPECT_EQ(Save("/small.html"), u""); }

TEST_F(WebPageSettingsTest, TheNumberOfResources) {
  // Two resources: b and a use them both, so the cap is met before the dripping image.
  Set(u"WebPageMaxResources", 2);
  EXPECT_EQ(Save("/page.html"), u"WebPageMaxResources");
}

TEST_F(WebPageSettingsTest, TheBytesReceived) {
  // 64 KiB is four endless blocks. The dripping image first times out after one second, then the
  // endless image is requested once and cut by the byte cap.
  Set(u"WebPageMaxBytes", 64 * 1024);
  Set(u"WebPageMaxResourceSeconds", 1);
  EXPECT_EQ(Save("/page.html"), u"WebPageMaxBytes");
  EXPECT_EQ(FEndlessHits.load(), 1);
}

TEST_F(WebPageSettingsTest, TheTimeOfTheWholeSave) {
  // With no per-resource limit, the dripping image keeps the save going past one second. The
  // whole-save cap ends it before the endless image is ever requested.
  Set(u"WebPageMaxSeconds", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Save("/page.html"), u"WebPageMaxSeconds");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(FEndlessHits.load(), 0) << "nothing starts once the time is spent";
}

TEST_F(WebPageSettingsTest, AResourceOutOfTimeIsOnlyAFailedResource) {
  // The dripping image's timeout fails only that resource. The save goes on to the endless image,
  // which then reaches the byte cap.
  Set(u"WebPageMaxResourceSeconds", 1);
  Set(u"WebPageMaxBytes", 64 * 1024);
  const auto start = std::chrono::steady_clock::now();
  // The dripping image ends after a second; the endless one then spends the bytes.
  EXPECT_EQ(Save("/page.html"), u"WebPageMaxBytes");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(FEndlessHits.load(), 1);
}

}  // namespace

// HTTP requests, downloads with progress and cookies of the internet service, against a
// real server on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <map>
#include <thread>

#include "abi/ybc_memory_stream.h"
#include "data/data.h"
#include "http_test_server.h"
#include "net/cookie_store.h"
#include "net/internet.h"
#include "test_callback.h"

namespace {

using ybc::BStr;
using ybc::test::TestCallback;

// 3000 bytes is more than two 1024-byte pieces, so a download reports at least three pieces of
// progress.
constexpr size_t kFileSize = 3000;

// Byte i is 'a' + i % 26: the alphabet repeated, with byte 27 being 'b'. This lets a download be
// compared byte for byte.
std::string FileBytes() {
  std::string bytes(kFileSize, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  return bytes;
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // Binding to port 0 lets the system choose a free loopback port. getsockname reads that port
  // back, and closing the socket leaves nothing listening on it.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Returns the file's permission bits, masked with 07777, or -1 when stat fails.
int ModeOf(const QString& path) {
  struct stat status {};
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A Content-Type header and the raw bytes that /body/<name> serves.
struct Body {
  std::string ContentType;
  std::string Bytes;
};

// The bodies vary how the charset is written: letter case, quoting, a BOM, no charset, another
// charset, and a zero byte in the middle.
const std::map<std::string, Body> kBodies = {
    {"utf8-capitals", {"text/plain; charset=UTF-8", "\xE4\xB8\xAD\xE6\x96\x87"}},
    {"utf8-bom",
     {"text/html; charset=utf-8",
      "\xEF\xBB\xBF"
      "abc"}},
    {"utf8-quoted", {"text/html;charset=\"Utf-8\"", "\xC3\xA9t\xC3\xA9"}},
    {"no-charset", {"text/plain", "\xEF\xBB\xBF\xE4\xB8\xAD"}},
    {"gbk", {"text/plain; charset=gbk", "\xC3\xA9"}},
    {"zero-byte", {"text/plain; charset=utf-8", std::string("abc\0def", 7)}},
};

class InternetHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& server = FServer.Server();
    // /status/N answers with status N and a body of "body of N".
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_content("body of " + std::string(request.matches[1]), "text/plain");
    });
    server.Get("/redirect",
               [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/status/200"); });
    // The name must be a key of kBodies, since at() is used to look it up.
    server.Get(R"(/body/([\w-]+))", [](const httplib::Request& request, httplib::Response& response) {
      const Body& body = kBodies.at(request.matches[1]);
      response.set_content(body.Bytes, body.ContentType.c_str());
    });
    server.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
      // offset counts the bytes already sent: 0 sends "one,", 4 sends "two," and 8 sends "three"
      // and ends the body, giving "one,two,three".
      response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        static const char* const kParts[] = {"one,", "two,", "three"};
        const size_t part = offset == 0 ? 0 : offset == 4 ? 1 : 2;
        sink.write(kParts[part], strlen(kParts[part]));
        if (part == 2) sink.done();
        return true;
      });
    });
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
      // Sends 4096-byte blocks with no length until a write fails, FRelease is set, or 256 MiB
      // have gone out.
      response.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        const std::string block(4096, 'x');
        // Ends when the client goes away (or, as a safety net, after 256 MiB).
        return !FRelease && offset < (size_t(256) << 20) && sink.write(block.data(), block.size());
      });
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
      // Delays the answer by 1.2 s before replying.
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      response.set_content("late", "text/plain");
    });
    server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      // Waits up to 3000 × 10 ms = 30 s, but returns early once TearDown sets FRelease.
      for (int i = 0; i < 3000 && !FRelease; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      response.set_content("never", "text/plain");
    });
    server.Get("/file", [this](const httplib::Request&, httplib::Response& response) {
      // Counts requests that reach /file, so the cancel tests can tell whether a connection was
      // made at all.
      ++FFileHits;
      response.set_content(FileBytes(), "application/octet-stream");
    });
    server.Get("/file-chunked", [](const httplib::Request&, httplib::Response& response) {
      // Sends 1000 bytes per call and ends after 3000. Being chunked, the response carries no
      // length, so no total is known in advance.
      response.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        const std::string bytes = FileBytes();
        sink.write(bytes.data() + offset, 1000);
        if (offset + 1000 == bytes.size()) sink.done();
        return true;
      });
    });
    server.Get("/set-cookie", [](const httplib::Request&, httplib::Response& response) {
      // sid is persistent through Max-Age, while temp has no expiry and so lives only for the
      // session.
      response.set_header("Set-Cookie", "sid=abc; Max-Age=3600; Path=/");
      response.set_header("Set-Cookie", "temp=1; Path=/");
      response.set_content("set", "text/plain");
    });
    server.Get("/echo-cookie", [](const httplib::Request& request, httplib::Response& response) {
      // Echoes the request's Cookie header as the body, which shows what the client sent.
      response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
    FServer.Start();
    // Removing the store directory gives each test a fresh cookie file. The file lives in its own
    // directory so that the directory's mode can be checked too.
    QDir(QDir::tempPath() + "/store").removeRecursively();
    FCookieFile = QDir::tempPath() + "/store/cookies.txt";
    FInternet = ybc::MakeObject<TYBCInternet, IYBCInternet>(
        std::make_shared<ybc::TYBCCookieStore>(FCookieFile, &ybc::TYBCCookieStore::SystemNow));
  }

  void TearDown() override {
    // FRelease is set before Stop so that the stalled and endless handlers return and the server
    // can shut down.
    FRelease = true;
    FServer.Stop();
  }

  std::u16string Url(const std::string& path) const { return BStr(FServer.Url(path)).Str(); }

  // HttpGetText through the interface: ok and text.
  std::pair<bool, std::u16string> GetText(const std::string& path) {
    // ok starts as YBC_TRUE, so a failure shows only when the call writes false. Attach takes
    // ownership of the returned string.
    YBCBStr text = nullptr;
    YBCBool ok = YBC_TRUE;
    EXPECT_EQ(FInternet->HttpGetText(BStr(Url(path)), &text, &ok), YBC_S_OK);
    return {YBCToBool(ok), BStr::Attach(text).Str()};
  }

  bool Download(const std::string& path, IStream* target, IYBCCallback* progress) {
    YBCBool ok = YBC_TRUE;
    EXPECT_EQ(FInternet->HttpDownload(BStr(Url(path)), target, progress, &ok), YBC_S_OK);
    return YBCToBool(ok);
  }

  std::u16string Cookie(const std::string& path, std::u16string_view name) {
    YBCBStr cookie = nullptr;
    EXPECT_EQ(FInternet->GetCookie(BStr(Url(path)), BStr(name), &cookie), YBC_S_OK);
    return BStr::Attach(cookie).Str();
  }

  bool SetCookie(const std::u16string& url, std::u16string_view data, std::u16string_view name) {
    // ok starts as YBC_FALSE here, so success must be reported by the call itself.
    YBCBool ok = YBC_FALSE;
    EXPECT_EQ(FInternet->SetCookie(BStr(url), BStr(data), BStr(name), &ok), YBC_S_OK);
    return YBCToBool(ok);
  }

  ybc::test::HttpTestServer FServer;
  // Read by server handler threads and set by TearDown, hence atomic.
  std::atomic<bool> FRelease{false};
  std::atomic<int> FFileHits{0};
  QString FCookieFile;
  ybc::ComPtr<IYBCInternet> FInternet;
};

TEST_F(InternetHttpTest, StatusOf400AndAboveFailsWithEmptyText) {
  struct Case {
    std::string Path;
    bool Ok;
    std::u16string Text;
  };
  // Any status below 400 succeeds and returns its body, including 302 and 399. /redirect is
  // followed to /status/200. From 400 on, the call fails with empty text.
  const Case cases[] = {
      {"/status/200", true, u"body of 200"}, {"/status/302", true, u"body of 302"}, {"/redirect", true, u"body of 200"},
      {"/status/399", true, u"body of 399"}, {"/status/400", false, u""},           {"/status/404", false, u""},
      {"/status/500", false, u""},
  };
  for (const auto& c : cases) {
    const auto [ok, text] = GetText(c.Path);
    EXPECT_EQ(ok, c.Ok) << c.Path;
    EXPECT_EQ(text, c.Text) << c.Path;
  }
}

TEST_F(InternetHttpTest, UnreachableServerFailsWithoutRaising) {
  YBCBStr text = nullptr;
  YBCBool ok = YBC_TRUE;
  // The unreachable case still returns S_OK. It reports failure only through ok and leaves text
  // null.
  const BStr url(std::string_view("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));
  EXPECT_EQ(FInternet->HttpGetText(url, &text, &ok), YBC_S_OK);
  EXPECT_EQ(ok, YBC_FALSE);
  EXPECT_EQ(text, nullptr);
}

TEST_F(InternetHttpTest, CharsetUtf8IgnoringCaseDecodesUtf8ElseAnsiWhichIsUtf8Here) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"utf8-capitals", u"中文"},
      {"utf8-bom", u"\uFEFFabc"},
      {"utf8-quoted", u"été"},
      // Without a charset the ANSI code page decodes; on this platform that is UTF-8 too.
      {"no-charset", u"\uFEFF中"},
      // Other character sets are not honoured: these bytes would be "脙" in GBK.
      {"gbk", u"é"},
      {"zero-byte", u"abc"},
  };
  for (const auto& [name, expected] : cases) {
    const auto [ok, text] = GetText("/body/" + name);
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(text, expected) << name;
  }
}

TEST_F(InternetHttpTest, ChunkedBodyIsReadWhole) {
  EXPECT_EQ(GetText("/chunked"), std::make_pair(true, std::u16string(u"one,two,three")));
}

TEST_F(InternetHttpTest, CapEndsABodyThatNeverStops) {
  QString text = "stale";
  // text starts as "stale" to show it is cleared when the cap is hit. The capped download must
  // stop with no more than 100000 bytes in the stream.
  EXPECT_FALSE(ybc::HttpGetTextCapped(QString::fromStdString(FServer.Url("/endless")), 64 * 1024, text));
  EXPECT_TRUE(text.isEmpty());

  auto stream = ybc::MakeObject<ybc::MemoryStream>();
  EXPECT_FALSE(ybc::HttpDownloadCapped(QString::fromStdString(FServer.Url("/endless")), stream.Get(), nullptr, 100000));
  EXPECT_LE(stream->Bytes().size(), 100000u);
}

TEST_F(InternetHttpTest, CapAcceptsABodyOfExactlyItsSize) {
  QString text;
  const QString url = QString::fromStdString(FServer.Url("/status/200"));
  // "body of 200" is 11 bytes long, so a cap of 11 accepts it and a cap of 10 refuses it.
  EXPECT_TRUE(ybc::HttpGetTextCapped(url, 11, text));
  EXPECT_EQ(text, "body of 200");
  EXPECT_FALSE(ybc::HttpGetTextCapped(url, 10, text));
}

TEST_F(InternetHttpTest, SlowResponseIsWaitedFor) {
  EXPECT_EQ(GetText("/slow"), std::make_pair(true, std::u16string(u"late")));
}

TEST_F(InternetHttpTest, CancellationTokenEndsARequestThatHangs) {
  std::atomic<bool> cancel{false};
  // Sets the token after 200 ms, while /stall is still holding the request open.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  const auto started = std::chrono::steady_clock::now();
  QString text;
  const bool ok = ybc::HttpGetTextCapped(QString::fromStdString(FServer.Url("/stall")), 1024, text, &cancel);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  stopper.join();
  EXPECT_FALSE(ok);
  // The server would answer only after 30 s.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(InternetHttpTest, DownloadReportsProgressInPiecesOfAtMost1024Bytes) {
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  std::vector<int64_t> progress;
  // Records the progress value at every Notify, in order.
  callback->OnNotify = [&](IYBCData&) { progress.push_back(callback->Int64(u"progress")); };
  auto stream = ybc::MakeObject<ybc::MemoryStream>();
  ASSERT_TRUE(Download("/file", stream.Get(), callback.Get()));

  EXPECT_EQ(std::string(stream->Bytes().begin(), stream->Bytes().end()), FileBytes());
  EXPECT_EQ(callback->Int64(u"total"), int64_t(kFileSize));
  EXPECT_FALSE(callback->Boolean(u"cancel"));
  // The expected sequence is -2 before connecting, -1 once connected, then the growing byte count,
  // e.g. 1024, 2048, 3000, and 3000 again for the final read.
  ASSERT_GE(progress.size(), 6u);  // -2, -1, at least three pieces, the final empty read
  EXPECT_EQ(progress[0], -2);
  EXPECT_EQ(progress[1], -1);
  int64_t previous = 0;
  // The last entry is left out of the loop because it repeats the previous count, which would
  // break the strictly-greater check.
  for (size_t i = 2; i + 1 < progress.size(); ++i) {
    EXPECT_GT(progress[i], previous);
    EXPECT_LE(progress[i] - previous, 1024);
    previous = progress[i];
  }
  EXPECT_EQ(previous, int64_t(kFileSize));
  EXPECT_EQ(progress.back(), int64_t(kFileSize)) << "the read that returns nothing is reported too";
}

TEST_F(InternetHttpTest, DownloadWithoutLengthCountsFromZeroAndSetsNoTotal) {
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  auto stream = ybc::MakeObject<ybc::MemoryStream>();
  ASSERT_TRUE(Download("/file-chunked", stream.Get(), callback.Get()));
  EXPECT_EQ(stream->Bytes().size(), kFileSize);
  // Without a length the count still reaches 3000, but no "total" value is ever set.
  EXPECT_EQ(callback->Int64(u"progress"), int64_t(kFileSize));
  EXPECT_FALSE(callback->Has(u"total"));
}

TEST_F(InternetHttpTest, DownloadCancelledAtEachStepFails) {
  struct Case {
    const char* Name;
    int64_t CancelAt;  // the progress value whose Notify sets cancel
    int Hits;          // requests that reach the server
    size_t MaxBytes;   // written to the stream at most
  };
  const Case cases[] = {
      {"before connecting", -2, 0, 0},
      {"after connecting", -1, 1, 0},
      {"after the first piece", 1024, 1, 1024},
  };
  for (const auto& c : cases) {
    auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
    callback->OnNotify = [&](IYBCData& data) {
      int64_t progress = 0;
      data.GetInt64(BStr(u"progress"), &progress);
      // For the positive case, any positive progress triggers cancel, so the test does not depend
      // on the first piece being exactly 1024 bytes.
      if (progress == c.CancelAt || (c.CancelAt > 0 && progress > 0)) data.SetBoolean(BStr(u"cancel"), YBC_TRUE);
    };
    // The stream starts as {1, 2, 3}, so any write to it is visible.
    auto stream = ybc::MakeObject<ybc::MemoryStream>(std::vector<uint8_t>{1, 2, 3});
    FFileHits = 0;
    EXPECT_FALSE(Download("/file", stream.Get(), callback.Get())) << c.Name;
    EXPECT_EQ(FFileHits.load(), c.Hits) << c.Name;
    if (c.MaxBytes == 0) {
      EXPECT_EQ(stream->Bytes(), (std::vector<uint8_t>{1, 2, 3})) << c.Name << ": the target stays untouched";
    } else {
      EXPECT_LE(stream->Bytes().size(), c.MaxBytes) << c.Name;
    }
  }
}

TEST_F(InternetHttpTest, CancelLeftFromAnEarlierDownloadStopsTheNext) {
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  // A cancel flag left set before the call stops the download at its first Notify: one
  // notification and no request reaching the server.
  ybc::Check(callback->Data().SetBoolean(BStr(u"cancel"), YBC_TRUE));
  auto stream = ybc::MakeObject<ybc::MemoryStream>();
  EXPECT_FALSE(Download("/file", stream.Get(), callback.Get()));
  EXPECT_EQ(callback->Count(), 1);
  EXPECT_EQ(FFileHits.load(), 0);
}

TEST_F(InternetHttpTest, DownloadOfAFailingStatusLeavesTheTargetAlone) {
  auto callback = ybc::MakeObject<TestCallback>(ybc::CreateData());
  auto stream = ybc::MakeObject<ybc::MemoryStream>(std::vector<uint8_t>{7});
  EXPECT_FALSE(Download("/status/404", stream.Get(), callback.Get()));
  EXPECT_EQ(callback->Count(), 1);
  EXPECT_EQ(stream->Bytes(), std::vector<uint8_t>{7});
}

TEST_F(InternetHttpTest, DownloadWithoutCallbackFillsTheStream) {
  // The stream starts with 5000 bytes of 9. The test expects exactly the 3000 downloaded bytes
  // afterwards, so the old and longer content must not remain.
  auto stream = ybc::MakeObject<ybc::MemoryStream>(std::vector<uint8_t>(5000, 9));
  ASSERT_TRUE(Download("/file", stream.Get(), nullptr));
  EXPECT_EQ(std::string(stream->Bytes().begin(), stream->Bytes().end()), FileBytes());
}

TEST_F(InternetHttpTest, CheckConnectionAnswersWhetherAConnectionCanBeMade) {
  YBCBool reachable = YBC_FALSE;
  ASSERT_EQ(FInternet->CheckConnection(BStr(Url("/")), &reachable), YBC_S_OK);
  EXPECT_EQ(reachable, YBC_TRUE);
  const BStr closed(std::string_view("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));
  ASSERT_EQ(FInternet->CheckConnection(closed, &reachable), YBC_S_OK);
  EXPECT_EQ(reachable, YBC_FALSE);
}

TEST_F(InternetHttpTest, CookiesFromTheServerAreSentBackAndReadable) {
  ASSERT_TRUE(GetText("/set-cookie").first);
  const std::u16string sent = GetText("/echo-cookie").second;
  EXPECT_NE(sent.find(u"sid=abc"), std::u16string::npos) << BStr(sent).Utf8();
  EXPECT_NE(sent.find(u"temp=1"), std::u16string::npos) << BStr(sent).Utf8();
  // sid was set with Path=/, so it is found for a deeper path. An unknown name gives an empty
  // text.
  EXPECT_EQ(Cookie("/any/page", u"sid"), u"sid=abc");
  EXPECT_EQ(Cookie("/", u"missing"), u"");
}

TEST_F(InternetHttpTest, SetCookieIsSentWithLaterRequests) {
  // Given a name, the data is only the value, forming client=1003. With an empty name, the data
  // itself holds name=value.
  ASSERT_TRUE(SetCookie(Url("/"), u"1003", u"client"));
  EXPECT_EQ(GetText("/echo-cookie").second, u"client=1003");
  EXPECT_EQ(Cookie("/", u"client"), u"client=1003");
  // Another request path of the same site, and the name-less form.
  ASSERT_TRUE(SetCookie(Url("/"), u"lang=zh; path=/", u""));
  const std::u16string all = Cookie("/deep/page", u"");
  EXPECT_NE(all.find(u"client=1003"), std::u16string::npos);
  EXPECT_NE(all.find(u"lang=zh"), std::u16string::npos);
}

TEST_F(InternetHttpTest, PersistentCookiesSurviveARestartAndSessionCookiesDoNot) {
  ASSERT_TRUE(GetText("/set-cookie").first);
  YBCBStr date = nullptr;
  // A date this far ahead makes note persistent, while client has no expiry and is a session
  // cookie.
  ASSERT_EQ(FInternet->FormatHttpDate(2099, 1, 2, 3, 4, 5, &date), YBC_S_OK);
  const std::u16string expires = u"kept; expires=" + BStr::Attach(date).Str();
  ASSERT_TRUE(SetCookie(Url("/"), expires, u"note"));
  ASSERT_TRUE(SetCookie(Url("/"), u"1003", u"client"));

  // A new process reads the same file.
  FInternet = ybc::MakeObject<TYBCInternet, IYBCInternet>(
      std::make_shared<ybc::TYBCCookieStore>(FCookieFile, &ybc::TYBCCookieStore::SystemNow));
  EXPECT_EQ(Cookie("/", u"sid"), u"sid=abc");
  EXPECT_EQ(Cookie("/", u"note"), u"note=kept");
  EXPECT_EQ(Cookie("/", u"client"), u"");
  EXPECT_EQ(Cookie("/", u"temp"), u"");
  const std::u16string sent = GetText("/echo-cookie").second;
  EXPECT_NE(sent.find(u"sid=abc"), std::u16string::npos);

  // The cookie file must be readable by its owner only (0600), and its directory must be open to
  // its owner only (0700).
  EXPECT_EQ(ModeOf(FCookieFile), 0600);
  EXPECT_EQ(ModeOf(QFileInfo(FCookieFile).absolutePath()), 0700);
}

TEST_F(InternetHttpTest, MaxAgeZeroRemovesACookie) {
  ASSERT_TRUE(SetCookie(Url("/"), u"v; max-age=3600", u"gone"));
  ASSERT_EQ(Cookie("/", u"gone"), u"gone=v");
  // Setting max-age=0 on an existing name deletes the cookie, both from GetCookie and from later
  // requests.
  ASSERT_TRUE(SetCookie(Url("/"), u"v; max-age=0", u"gone"));
  EXPECT_EQ(Cookie("/", u"gone"), u"");
  EXPECT_EQ(GetText("/echo-cookie").second, u"");
}

TEST_F(InternetHttpTest, CookiesFollowPathAndSecureRules) {
  // path=/app matches /app and /app/other but not /application. A secure cookie is not returned
  // for an http address.
  ASSERT_TRUE(SetCookie(Url("/app/page"), u"1; path=/app", u"scoped"));
  ASSERT_TRUE(SetCookie(Url("/"), u"1; secure", u"tls"));
  EXPECT_EQ(Cookie("/app/other", u"scoped"), u"scoped=1");
  EXPECT_EQ(Cookie("/app", u"scoped"), u"scoped=1");
  EXPECT_EQ(Cookie("/application", u"scoped"), u"");
  EXPECT_EQ(Cookie("/", u"tls"), u"") << "a secure cookie is not handed to a plain address";
}

TEST_F(InternetHttpTest, SetCookieRefusesWhatACookieCannotBe) {
  // The refused cases are: a scheme that is not http, text that is not an address, data with no
  // name, an empty name, a domain other than the request's, and a tab in the value. None of them
  // may leave a cookie behind.
  const std::tuple<std::u16string, std::u16string, std::u16string> cases[] = {
      {u"ftp://127.0.0.1/", u"1", u"name"},
      {u"not an address", u"1", u"name"},
      {Url("/"), u"no name here", u""},
      {Url("/"), u"=1", u""},
      {Url("/"), u"1; domain=example.org", u"name"},
      {Url("/"), u"a\tb", u"name"},
  };
  for (const auto& [url, data, name] : cases) {
    EXPECT_FALSE(SetCookie(url, data, name)) << BStr(url).Utf8() << " " << BStr(data).Utf8();
  }
  EXPECT_EQ(Cookie("/", u""), u"");
}

TEST_F(InternetHttpTest, CookieTextLongerThan4095CharactersIsEmpty) {
  // One cookie makes "one=" plus 3000 characters, which fits. Both together pass 4095 characters,
  // so the name-less form returns empty.
  const std::u16string value(3000, u'v');
  ASSERT_TRUE(SetCookie(Url("/"), value, u"one"));
  ASSERT_TRUE(SetCookie(Url("/"), value, u"two"));
  EXPECT_EQ(Cookie("/", u"one"), u"one=" + value);
  EXPECT_EQ(Cookie("/", u""), u"");
}

}  // namespace

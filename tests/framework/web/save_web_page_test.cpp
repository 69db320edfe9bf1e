// Saving a page of a small site served on 127.0.0.1, through the internet service and
// through the saver with the service's own HTTP client.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "abi/ybc_ptr.h"
#include "base/text.h"
#include "data/data.h"
#include "http_test_server.h"
#include "net/cookie_store.h"
#include "net/internet.h"
#include "test_callback.h"
#include "web/page_service.h"
#include "web/web_page_saver.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a fresh HTTP test server with the routes below and a temporary folder whose
// "offline/" subfolder is the save target. It also gets an internet service built with a page
// service, which is what makes loading and local-name calls available.
class SaveWebPageTest : public ::testing::Test {
 protected:
  // All routes are registered before FServer.Start(). FPage is taken after the start, because the
  // URL carries the server's port.
  void SetUp() override {
    auto& server = FServer.Server();
    // The inner handler copies body and type, so each route keeps its own content after SetUp
    // returns; server is only used while SetUp runs.
    auto serve = [&server](const std::string& path, std::string body, const char* type) {
      server.Get(path, [body, type](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, type);
      });
    };
    serve("/img/bg.png", "BG", "image/png");
    serve("/site/img/a.png", "A", "image/png");
    serve("/site/img/h1.png", "H1", "image/png");
    serve("/img/abs.png", "ABS", "image/png");
    serve("/site/js/app.js", "JS", "text/javascript");
    serve("/site/css/site.css",
          "h1 { background: url(\"../img/h1.png\") }\n.abs { background: url(/img/abs.png) }\n"
          ".gone { background: url(missing.png) }\n",
          "text/css");
    // The page covers several reference kinds: root-relative and relative addresses, CSS url()
    // values, an image used twice, a 404, and a percent-encoded dot-dot path. The handler reads
    // FPageText at request time.
    FPageText = QString::fromUtf8(R"html(<html><head><meta charset="utf-8"><title>页面</title>
<style>body { background-image: url("/img/bg.png") }</style>
<link rel="stylesheet" href="css/site.css"><script src="js/app.js"></script></head>
<body><img src="img/a.png"><img src="img/a.png"><img src="img/404.png"><img src="/%2e%2e/%2e%2e/%2e%2e/escape.png">
<a href="next.html">next</a><a href="/">home</a></body></html>)html");
    serve("/site/img/q.png", "Q", "image/png");
    serve("/site/img/clash.png", "CLASH", "image/png");
    serve("/site/img/clash.png/inner.png", "INNER", "image/png");
    serve("/site/page.html/x.png", "X", "image/png");
    serve("/v1.0", "VERSION", "application/octet-stream");
    serve("/site/img/big.png", std::string(256 * 1024, 'B'), "image/png");
    // A regular-expression route: one or more "n" characters match the 300-character name used by
    // the too-long-name case.
    server.Get(R"(/site/img/n+\.png)",
               [](const httplib::Request&, httplib::Response& response) { response.set_content("LONG", "image/png"); });
    serve("/site/img/sp ace.png", "SP", "image/png");
    // Registered with a literal "%". A page asking for "img/100%25.png" gets PERCENT from this
    // route, as RewrittenReferencesNameTheSavedFilesOffline expects.
    serve("/site/img/100%.png", "PERCENT", "image/png");
    FServer.Server().Get("/site/page.html", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(FPageText.toStdString(), "text/html; charset=utf-8");
    });
    // A body that never ends, and one that drips two bytes every half second.
    server.Get(R"(/site/img/endless\d+\.png)", [this](const httplib::Request&, httplib::Response& response) {
      // The hit count lets a test prove that the other endless images were never requested.
      ++FEndlessHits;
      response.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
        const std::string block(16384, 'x');
        // Each call offers 16384 bytes. The stream ends only when FRelease is set in TearDown or
        // the sink refuses a write, so the client's limits are what cut it.
        return !FRelease && sink.write(block.data(), block.size());
      });
    });
    server.Get(R"(/site/img/drip\d+\.png)", [this](const httplib::Request&, httplib::Response& response) {
      ++FDripHits;
      response.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
        // Waits up to 50 × 10 ms = 0.5 s before each two-byte write, checking FRelease every 10 ms
        // so that TearDown is not held up by a sleeping handler.
        for (int i = 0; i < 50 && !FRelease; ++i) std::this_thread::sleep_for(10ms);
        return !FRelease && sink.write("xx", 2);
      });
    });
    FServer.Start();
    FPage = QString::fromStdString(FServer.Url("/site/page.html"));
    ASSERT_TRUE(FDir.isValid());
    // The save target is a subfolder that does not exist yet. This lets a test check that a
    // refused save creates no folder and that nothing lands beside it in FDir.
    FFolder = FDir.path() + QStringLiteral("/offline/");
    // The cookie file lies in the shared temp folder, not in FDir. The page service passed last is
    // what enables LoadFromText and GetLocalFileName; WithoutPageOperationsTheServiceFailsThem
    // builds the service without it.
    FInternet = ybc::MakeObject<TYBCInternet, IYBCInternet>(
        std::make_shared<ybc::TYBCCookieStore>(QDir::tempPath() + QStringLiteral("/cookies.txt"),
                                               &ybc::TYBCCookieStore::SystemNow),
        TYBCInternet::kCheckInterval, std::make_shared<ybc::TYBCPageService>(nullptr, nullptr));
  }

  QString Saved(const QString& relative) const {
    QFile file(FFolder + relative);
    // A missing file reads as an empty string, so a test cannot tell it from an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  void TearDown() override {
    // FRelease is set before Stop so that the endless and dripping providers return false, and
    // Stop does not wait on handlers still streaming.
    FRelease = true;
    FServer.Stop();
  }

  ybc::ComPtr<IYBCHtmlDocument> Load() {
    auto loader = FInternet.Query<IYBCHtmlLoader>();
    ybc::ComPtr<IYBCHtmlDocument> document;
    // Fetches FPage from the running server through the service's loader, so this only works after
    // SetUp has started the server.
    ybc::Check(loader->LoadFromUrl(ybc::QBStr(FPage), document.Out()));
    return document;
  }

  // The page's text as given, at the page's address or another one.
  ybc::ComPtr<IYBCHtmlDocument> Page(const QString& text, const QString& url = {}) {
    auto loader = FInternet.Query<IYBCHtmlLoader>();
    ybc::ComPtr<IYBCHtmlDocument> document;
    // With an empty url the text is placed at FPage, so relative references resolve against
    // /site/page.html. A test passes another address to move the page.
    ybc::Check(loader->LoadFromText(ybc::QBStr(text), ybc::QBStr(url.isEmpty() ? FPage : url), document.Out()));
    return document;
  }

  // Saves the page through the service; the "unwritable" its callback's data object holds then.
  QString SaveReportingUnwritable(IYBCHtmlDocument* document) {
    auto callback = ybc::MakeObject<ybc::test::TestCallback>(ybc::CreateData());
    YBCBool ok = YBC_FALSE;
    // Both EXPECTs must hold for the data read below to describe a finished save; the folder is
    // FFolder each time.
    EXPECT_EQ(FInternet->SaveWebPage(document, callback.Get(), YBC_TRUE, nullptr, nullptr, ybc::QBStr(FFolder), &ok),
              YBC_S_OK);
    EXPECT_TRUE(YBCToBool(ok));
    ybc::BStr unwritable;
    // Reads the value back through ybc::Check and returns it as a QString. The callers compare it
    // with one resolved address.
    ybc::Check(callback->Data().GetString(ybc::BStr(u"unwritable"), unwritable.Out()));
    return ybc::FromBStr(unwritable.Get());
  }

  // A saver on the service's HTTP client, reporting progress to callback.
  ybc::TYBCWebPageSaver Saver(const ybc::WebPageLimits& limits, IYBCCallback* callback = nullptr) {
    return ybc::TYBCWebPageSaver(
        [this, callback](const QString& url, IStream* target, const ybc::HttpLimits& allowed) {
          return FHttp.Download(url, target, callback, allowed);
        },
        limits);
  }

  // The page's file: the folder, then the host with its port, then the URL path /site/page.html.
  QString PageFile() const { return FFolder + QStringLiteral("127.0.0.1:%1/site/page.html").arg(FServer.Port()); }

  // Every file below the folder, hidden ones too.
  QStringList Files() const {
    QStringList files;
    // QDir::Hidden counts dot-named files too, so a leftover hidden temporary file would show up
    // in the count.
    QDirIterator it(FFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    return files;
  }

  ybc::test::HttpTestServer FServer;
  // The HTTP client the saver tests download with; it has its own cookie store on the same temp
  // file path as the service's.
  ybc::TYBCHttpClient FHttp{std::make_shared<ybc::TYBCCookieStore>(QDir::tempPath() + QStringLiteral("/cookies.txt"),
                                                                   &ybc::TYBCCookieStore::SystemNow)};
  // These are atomic because the server's handler threads write them while the test thread reads
  // them.
  std::atomic<bool> FRelease{false};
  std::atomic<int> FEndlessHits{0};
  std::atomic<int> FDripHits{0};
  QString FPage;
  QString FPageText;
  QTemporaryDir FDir;
  QString FFolder;
  ybc::ComPtr<IYBCInternet> FInternet;
};

TEST_F(SaveWebPageTest, SavesSiteIntoMirroredFolderTree) {
  auto document = Load();
  YBCBool ok = YBC_FALSE;
  // YBC_FALSE for the third argument lets anchors be rewritten too, which the href checks below
  // rely on.
  ASSERT_EQ(FInternet->SaveWebPage(document.Get(), nullptr, YBC_FALSE, nullptr, nullptr, ybc::QBStr(FFolder), &ok),
            YBC_S_OK);
  ASSERT_TRUE(YBCToBool(ok));

  const QString host = QStringLiteral("127.0.0.1:%1/").arg(FServer.Port());
  EXPECT_EQ(Saved(host + "img/bg.png"), "BG");
  EXPECT_EQ(Saved(host + "site/img/a.png"), "A");
  EXPECT_EQ(Saved(host + "site/img/h1.png"), "H1");
  EXPECT_EQ(Saved(host + "img/abs.png"), "ABS");
  EXPECT_EQ(Saved(host + "site/js/app.js"), "JS");

  const QString page = Saved(host + "site/page.html");
  EXPECT_TRUE(page.contains(QStringLiteral("页面")));
  // The inline style's /img/bg.png, seen from site/page.html, is one level up, and the rewritten
  // url() is written without quotes.
  EXPECT_TRUE(page.contains(QStringLiteral("url(../img/bg.png)"))) << page.toStdString();
  EXPECT_EQ(page.count(QStringLiteral("src=\"./img/a.png\"")), 2);
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"img/404.png\"")));
  // The 404 image and the encoded dot-dot address were not saved, so both keep their original
  // text.
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"/%2e%2e/%2e%2e/%2e%2e/escape.png\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"./next.html\"")));
  // href="/" maps to the host's index.html, which is one folder above site/.
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"../index.html\"")));

  const QString sheet = Saved(host + "site/css/site.css");
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../img/h1.png)"))) << sheet.toStdString();
  // Seen from site/css/, the root-relative /img/abs.png is two levels up. missing.png was never
  // served, so its reference stays as written.
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../../img/abs.png)")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(missing.png)")));

  // Nothing outside the folder, and no half-written files left behind.
  QDirIterator it(FDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    EXPECT_TRUE(file.startsWith(FFolder)) << file.toStdString();
    // Any ".tmp" in a path would be a temporary file left from a download.
    EXPECT_FALSE(file.contains(QStringLiteral(".tmp"))) << file.toStdString();
  }
}

TEST_F(SaveWebPageTest, LocalFileNameThroughTheInterface) {
  ybc::BStr path;
  // A trailing "/" gives index.html, the same mapping ybc::LocalFileName makes.
  ASSERT_EQ(FInternet->GetLocalFileName(ybc::QBStr(QStringLiteral("http://h/a/")), ybc::QBStr(QStringLiteral("/f/")),
                                        path.Out()),
            YBC_S_OK);
  EXPECT_EQ(ybc::FromBStr(path.Get()), QStringLiteral("/f/h/a/index.html"));
  // A ".." address still returns YBC_S_OK; the refusal is an empty path, not an error code.
  ASSERT_EQ(FInternet->GetLocalFileName(ybc::QBStr(QStringLiteral("http://h/../x")), ybc::QBStr(QStringLiteral("/f/")),
                                        path.Out()),
            YBC_S_OK);
  EXPECT_TRUE(path.Empty());
}

TEST_F(SaveWebPageTest, WithoutPageOperationsTheServiceFailsThem) {
  // No page service is passed, so loading from text and naming local files both return
  // YBC_E_UNEXPECTED, and no document is handed back.
  const auto bare = ybc::MakeObject<TYBCInternet, IYBCInternet>(std::make_shared<ybc::TYBCCookieStore>(
      QDir::tempPath() + QStringLiteral("/cookies.txt"), &ybc::TYBCCookieStore::SystemNow));
  ybc::ComPtr<IYBCHtmlDocument> document;
  EXPECT_EQ(bare.Query<IYBCHtmlLoader>()->LoadFromText(ybc::QBStr(QStringLiteral("<p>x</p>")), ybc::QBStr(FPage),
                                                       document.Out()),
            YBC_E_UNEXPECTED);
  EXPECT_FALSE(document);
  ybc::BStr path;
  EXPECT_EQ(bare->GetLocalFileName(ybc::QBStr(FPage), ybc::QBStr(FFolder), path.Out()), YBC_E_UNEXPECTED);
}

TEST_F(SaveWebPageTest, PageFromTextWithoutHttpAddressIsNotSaved) {
  auto loader = FInternet.Query<IYBCHtmlLoader>();
  ybc::ComPtr<IYBCHtmlDocument> document;
  ASSERT_EQ(loader->LoadFromText(ybc::QBStr(QStringLiteral("<p>x</p>")),
                                 ybc::QBStr(QStringLiteral("https://secure/x.html")), document.Out()),
            YBC_S_OK);
  // ok starts as true, so the expectation below proves that the call itself wrote false.
  YBCBool ok = YBC_TRUE;
  ASSERT_EQ(FInternet->SaveWebPage(document.Get(), nullptr, YBC_TRUE, nullptr, nullptr, ybc::QBStr(FFolder), &ok),
            YBC_S_OK);
  EXPECT_FALSE(YBCToBool(ok));
  // A refused save does not even create the target folder.
  EXPECT_FALSE(QDir(FFolder).exists());
}

// The bytes a download reports through its callback's progress, added up over every download.
class ProgressTally {
 public:
  void Attach(ybc::test::TestCallback& callback) {
    // Each report is the current download's running byte count, and the tally adds only increases.
    // A new download's first report counts as zero: for reports 100, 300, 50, 80 the total is 100
    // + 200 + 0 + 30 = 330. The tally can therefore fall short of the bytes received but never
    // exceed them.
    callback.OnNotify = [this](IYBCData& data) {
      int64_t progress = 0;
      ybc::Check(data.GetInt64(ybc::BStr(u"progress"), &progress));
      if (progress > FLast) FTotal += progress - FLast;
      // Clamping at zero keeps a negative report from making the next difference larger than the
      // bytes it covers.
      FLast = std::max<int64_t>(progress, 0);
      if (OnProgress) OnProgress(progress);
    };
  }
  int64_t Total() const { return FTotal; }
  std::function<void(int64_t)> OnProgress;

 private:
  int64_t FTotal = 0;
  int64_t FLast = 0;
};

// The largest file this process holds open below folder, named or not yet named.
qint64 LargestOpenFileIn(const QString& folder) {
  qint64 largest = 0;
  // Each entry under /proc/self/fd is a link to a file this process holds open. A download still
  // under a temporary name is found by the link's target path.
  QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files);
  while (it.hasNext()) {
    const QFileInfo link(it.next());
    if (link.symLinkTarget().startsWith(folder)) largest = std::max(largest, link.size());
  }
  return largest;
}

TEST_F(SaveWebPageTest, EveryByteReceivedCountsAgainstTheCapAndGoesToAFileNotMemory) {
  QString text = QStringLiteral("<html><body>");
  // Thirty endless images come first in the page, and a.png comes last.
  for (int i = 0; i < 30; ++i) text += QStringLiteral("<img src=\"img/endless%1.png\">").arg(i);
  // Images are taken from the last: this one comes first.
  text += QStringLiteral("<img src=\"img/a.png\"></body></html>");
  // A byte cap of 1 << 20 = 1,048,576 bytes for the whole save; the resource cap of 100 is never
  // the limit here.
  constexpr qint64 kCap = 1 << 20;
  auto callback = ybc::MakeObject<ybc::test::TestCallback>(ybc::CreateData());
  ProgressTally tally;
  tally.Attach(*callback);
  qint64 largestFile = 0;
  tally.OnProgress = [&](int64_t progress) {
    // Open files are sampled once, when progress first reaches 524,288 bytes, half the cap. The
    // sample shows that the body sits in a file on disk by then.
    if (progress >= kCap / 2 && largestFile == 0) largestFile = LargestOpenFileIn(FFolder);
  };

  // The first brace value caps the number of resources and the second caps total bytes, as
  // CapsNumberAndSizeOfResources also shows.
  auto saver = Saver({100, kCap}, callback.Get());
  ASSERT_TRUE(saver.Save(Page(text).Get(), true, {}, {}, FFolder, {}));
  EXPECT_EQ(saver.LimitReached(), ybc::WebPageLimit::Bytes);
  // The first endless image takes the whole budget; none of the others is asked for.
  EXPECT_EQ(FEndlessHits.load(), 1);
  EXPECT_GE(saver.BytesReceived(), uint64_t(kCap));
  // The test allows up to 64 KiB past the cap for data already received when the cap is crossed.
  EXPECT_LE(saver.BytesReceived(), uint64_t(kCap + 64 * 1024));
  // The callback saw every byte handed over; the piece that went over the cap was not.
  EXPECT_LE(uint64_t(tally.Total()), saver.BytesReceived());
  EXPECT_GE(tally.Total(), kCap - 64 * 1024);
  // Half-way the bytes were already in a file (the temporary one) rather than in memory.
  EXPECT_GE(largestFile, kCap / 2 - 64 * 1024);

  const QString page = Saved(QStringLiteral("127.0.0.1:%1/site/page.html").arg(FServer.Port()));
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"./img/a.png\"")));
  // None of the 30 endless images was kept, so every reference keeps its original text.
  EXPECT_EQ(page.count(QStringLiteral("src=\"img/endless")), 30);
  // Only the page and the one image stay: the cut download left nothing behind.
  EXPECT_EQ(Files().size(), 2) << Files().join(u' ').toStdString();
}

TEST_F(SaveWebPageTest, ADrippingResourceEndsAtItsOwnLimitAndTheSaveGoesOn) {
  const QString text = QStringLiteral(R"(<img src="img/drip1.png"><img src="img/drip2.png"><img src="img/a.png">)");
  ybc::WebPageLimits limits;
  // Only the per-resource time is set, so each drip download is cut after about a second. That
  // limit does not count as a limit reached for the whole save.
  limits.ResourceTime = 1s;
  auto saver = Saver(limits);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(saver.Save(Page(text).Get(), true, {}, {}, FFolder, {}));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Both dripping images are requested and both end, and a.png, taken first, is still saved.
  EXPECT_EQ(FDripHits.load(), 2);
  EXPECT_EQ(saver.LimitReached(), ybc::WebPageLimit::None);
  EXPECT_LT(elapsed, 20s) << "each dripping image must end after about a second";
  const QString page = Saved(QStringLiteral("127.0.0.1:%1/site/page.html").arg(FServer.Port()));
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="img/drip1.png")")));
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="img/drip2.png")")));
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="./img/a.png")")));
}

TEST_F(SaveWebPageTest, ASaveOutOfTimeKeepsWhatItHasLeavesTheRestOnlineAndSaysSo) {
  QString text = QStringLiteral("<link rel=stylesheet href=\"css/site.css\">");
  for (int i = 0; i < 5; ++i) text += QStringLiteral("<img src=\"img/drip%1.png\">").arg(i);
  text += QStringLiteral("<img src=\"img/a.png\">");
  ybc::WebPageLimits limits;
  // The whole save gets 1.5 s. The first dripping image alone can use that up, after a.png is
  // saved.
  limits.MaxTime = 1500ms;
  auto saver = Saver(limits);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(saver.Save(Page(text).Get(), true, {}, {}, FFolder, {}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(saver.LimitReached(), ybc::WebPageLimit::Time);
  EXPECT_EQ(FDripHits.load(), 1) << "no download starts once the time is spent";
  const QString page = Saved(QStringLiteral("127.0.0.1:%1/site/page.html").arg(FServer.Port()));
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="./img/a.png")")));
  EXPECT_EQ(page.count(QStringLiteral(R"(src="img/drip)")), 5);
  // The stylesheet comes first in the page, so it would be fetched last; it was never fetched and
  // keeps its reference.
  EXPECT_TRUE(page.contains(QStringLiteral(R"(href="css/site.css")")));
}

TEST_F(SaveWebPageTest, RewrittenReferencesNameTheSavedFilesOffline) {
  const QString text = QStringLiteral(
      R"(<img src="img/q.png?v=1"><img src="img/sp ace.png"><img src="img/100%25.png"><a href="next.html?p=2">n</a>)");
  auto saver = Saver({});
  // keepLinks is false here, so the anchor to next.html is rewritten as well.
  ASSERT_TRUE(saver.Save(Page(text).Get(), false, {}, {}, FFolder, {}));
  const QString page = QString::fromUtf8([&] {
    QFile file(PageFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }());

  struct Expected {
    const char* Reference;
    const char* Content;  // nullptr: a page that is not downloaded
  };
  // The file is stored under the raw address text, and the reference encodes it. A "?" becomes %3F
  // and a space becomes %20. The "%25" the page wrote becomes "%2525", which decodes back to the
  // stored name "100%25.png".
  for (const Expected& e : {Expected{"./img/q.png%3Fv=1", "Q"}, Expected{"./img/sp%20ace.png", "SP"},
                            Expected{"./img/100%2525.png", "PERCENT"}, Expected{"./next.html%3Fp=2", nullptr}}) {
    const QString reference = QString::fromUtf8(e.Reference);
    EXPECT_TRUE(page.contains(u'"' + reference + u'"')) << e.Reference << " in " << page.toStdString();
    // Opened offline, the reference reaches the file saved for it.
    const QString opened = QUrl::fromLocalFile(PageFile()).resolved(QUrl(reference)).toLocalFile();
    if (e.Content == nullptr) {
      // next.html is not downloaded, but its reference must name where that page would be stored,
      // query included.
      EXPECT_TRUE(opened.endsWith(QStringLiteral("/site/next.html?p=2"))) << opened.toStdString();
      continue;
    }
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << opened.toStdString();
    EXPECT_EQ(file.readAll(), QByteArray(e.Content));
  }
}

TEST_F(SaveWebPageTest, ReferencesLeftAloneComeOutByteForByte) {
  // These contain backslashes, a space, entities or encoded dots, and none is rewritten; each must
  // reappear exactly as written.
  const char* const untouched[] = {R"(src="..\..\x.png")", R"(src="img/404 here.png")",
                                   R"(href="https://secure.test/a b?c=1&amp;d=2")", R"(src="img/%2e%2e\y.png")"};
  QString text = QStringLiteral("<html><body>");
  for (const char* attribute : untouched)
    text += QString::fromUtf8(attribute).startsWith(u"src")
                ? QStringLiteral("<img %1>").arg(QString::fromUtf8(attribute))
                : QStringLiteral("<a %1>x</a>").arg(QString::fromUtf8(attribute));
  text += QStringLiteral("</body></html>");
  auto saver = Saver({});
  ASSERT_TRUE(saver.Save(Page(text).Get(), true, {}, {}, FFolder, {}));
  QFile file(PageFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray page = file.readAll();
  for (const char* attribute : untouched)
    EXPECT_TRUE(page.contains(attribute)) << attribute << " in " << page.toStdString();
}

// Each case gives the server path of the page, its HTML, the one reference that must stay online,
// and one file that must still be saved, with its content.
struct UnwritableCase {
  const char* Label;
  const char* PagePath;  // where the page lies on the server
  std::string Html;
  std::string Online;  // the reference that stays online, as written
  const char* Saved;   // a file saved beside it, below the host's folder, and its content
  const char* Content;
};

// One resource whose file cannot be written leaves only itself online: the save goes on, the
// page and the other resources are saved, and the caller learns the address.
TEST_F(SaveWebPageTest, AResourceThatCannotBeStoredStaysOnlineAndTheRestIsSaved) {
  // The name is 300 characters long, beyond the 255-byte name limit of typical Linux file systems.
  const std::string longName = "img/" + std::string(300, 'n') + ".png";
  const UnwritableCase cases[] = {
      // Images are taken from the last.
      {"a folder of its name is in the way", "/site/page.html",
       R"(<img src="img/clash.png"><img src="img/clash.png/inner.png"><img src="img/a.png">)", "img/clash.png",
       "site/img/clash.png/inner.png", "INNER"},
      {"a file of its folder's name is in the way", "/site/page.html",
       R"(<img src="img/clash.png/inner.png"><img src="img/clash.png"><img src="img/a.png">)",
       "img/clash.png/inner.png", "site/img/clash.png", "CLASH"},
      {"it would make the page's file a folder", "/site/page.html",
       R"(<img src="page.html/x.png"><img src="img/a.png">)", "page.html/x.png", "site/img/a.png", "A"},
      {"it is the page's own file", "/site/page.html", R"(<script src="page.html"></script><img src="img/a.png">)",
       "page.html", "site/img/a.png", "A"},
      {"its file would stand where the page's folder goes", "/v1.0/page.html",
       R"(<img src="/site/img/a.png"><img src="/v1.0">)", "/v1.0", "site/img/a.png", "A"},
      {"its name is longer than a file's name may be", "/site/page.html",
       "<img src=\"" + longName + "\"><img src=\"img/a.png\">", longName, "site/img/a.png", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case starts from an empty folder, so files left by a previous case can neither cause a
    // clash nor hide one.
    QDir(FFolder).removeRecursively();
    const QString pageUrl = QString::fromStdString(FServer.Url(c.PagePath));
    const QString host = QStringLiteral("127.0.0.1:%1/").arg(FServer.Port());
    const QString unwritable = SaveReportingUnwritable(Page(QString::fromStdString(c.Html), pageUrl).Get());
    // The reported address is the online reference resolved against the page address;
    // "img/clash.png" at /site/page.html gives the full .../site/img/clash.png.
    EXPECT_EQ(unwritable, QUrl(pageUrl).resolved(QUrl(QString::fromStdString(c.Online))).toString());
    EXPECT_EQ(Saved(host + QString::fromUtf8(c.Saved)), QString::fromUtf8(c.Content));
    // mid(1) drops the leading "/" of PagePath before it is joined to the host folder.
    const QString page = Saved(host + QString::fromUtf8(c.PagePath).mid(1));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"%1\"").arg(QString::fromStdString(c.Online))))
        << page.toStdString();
  }
}

// A write that fails half-way (here: a file larger than the process may write) ends only that
// resource.
TEST_F(SaveWebPageTest, AFailedWriteEndsOnlyItsResource) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ. With the signal ignored, the write fails with an
  // error instead of ending the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // The cap is 64 KiB: a.png's one byte fits, but big.png's 262,144 bytes do not.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const QString unwritable =
      SaveReportingUnwritable(Page(QStringLiteral(R"(<img src="img/a.png"><img src="img/big.png">)")).Get());
  // The old limit and handler are put back right after the save, so later writes in this and other
  // tests are not capped.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(unwritable, QString::fromStdString(FServer.Url("/site/img/big.png")));
  const QString host = QStringLiteral("127.0.0.1:%1/").arg(FServer.Port());
  EXPECT_EQ(Saved(host + "site/img/a.png"), "A");
  const QString page = Saved(host + "site/page.html");
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="img/big.png")"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="./img/a.png")")));
  EXPECT_FALSE(QFile::exists(FFolder + host + "site/img/big.png"));
  // Only the page and a.png remain; the cut big.png left no partial or temporary file.
  EXPECT_EQ(Files().size(), 2) << "no partial file stays: " << Files().join(u' ').toStdString();
}

}  // namespace

/*
 * Tests TYBCWebPageSaver against an in-memory map of addresses to bodies instead of a network. The
 * fixture's download function records each requested address and timeout, charges the received
 * bytes to the counter in HttpLimits, and writes the body to the target stream. Tests build a
 * TYBCHtmlDocument from kPage, save it into a temporary folder, and check the files written, the
 * rewritten references, the addresses requested and the limit the saver reports. A parameterised
 * test checks LocalReference, which encodes a saved file's relative path so that a browser reads
 * it back as that same file.
 */
#include "web/web_page_saver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "abi/ybc_memory_stream.h"
#include "base/text.h"
#include "web/html_document.h"

namespace {

const char kPage[] = R"html(<html><head><meta charset="utf-8">
<style>
body { background-image: url("/img/bg.png"); color: red }
.logo { background: #fff url('logo.png') no-repeat }
.local { background-image: url(file:///c/x.png) }
</style>
<link rel="stylesheet" href="css/site.css">
<script src="/js/app.js"></script>
</head><body>
<img src="img/a.png"><img src="img/a.png"><img src="/missing.png"><img src="/%2e%2e/%2e%2e/evil.png">
<a href="other.html">other</a><a href="#">top</a><a href="javascript:void(0)">js</a>
<a href="https://secure.example/x">secure</a>
</body></html>)html";

// Its url() values resolve against the sheet's own address, site.test/dir/css/site.css. It holds a
// relative one, a root-relative one, one on another host, and one that is not served.
const char kSheet[] =
    "h1 { background: url(\"../img/h1.png\") }\n.abs { background: url(/img/abs.png) }\n"
    ".far { background: url(http://127.0.0.1/img/far.png) }\n.gone { background: url(nope.png) }\n";

class WebPageSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FFolder = FDir.path() + QStringLiteral("/save/");
    // Keys are full addresses exactly as the saver requests them; any address missing from the map
    // fails its download.
    FServer = {
        {"http://site.test/img/bg.png", "BG"},         {"http://site.test/dir/logo.png", "LOGO"},
        {"http://site.test/dir/css/site.css", kSheet}, {"http://site.test/js/app.js", "JS"},
        {"http://site.test/dir/img/a.png", "A"},       {"http://site.test/dir/img/h1.png", "H1"},
        {"http://site.test/img/abs.png", "ABS"},       {"http://127.0.0.1/img/far.png", "FAR"},
    };
  }

  // Serves FServer; a body longer than the bytes allowed is received up to one byte over
  // them and then fails, as a real transfer is cut.
  ybc::TYBCWebPageSaver Saver(ybc::WebPageLimits limits = {}) {
    return ybc::TYBCWebPageSaver(
        [this](const QString& url, IStream* target, const ybc::HttpLimits& allowed) {
          FRequests.append(url);
          FTimeouts.append(allowed.Timeout);
          const auto found = FServer.find(url.toStdString());
          if (found == FServer.end()) return false;
          const std::string& body = found->second;
          *allowed.Received += std::min<uint64_t>(body.size(), allowed.MaxBytes + 1);
          if (body.size() > allowed.MaxBytes) return false;
          // Success depends on the stream accepting the whole body in one Write.
          return target->Write(body.data(), uint32_t(body.size()), nullptr) == YBC_S_OK;
        },
        limits);
  }

  ybc::ComPtr<IYBCHtmlDocument> Document() {
    return ybc::MakeObject<ybc::TYBCHtmlDocument, IYBCHtmlDocument>(
        QString::fromUtf8(kPage), QStringLiteral("http://site.test/dir/page.html"), QString());
  }

  QString Read(const QString& relative) {
    QFile file(FFolder + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QStringList FilesWritten() {
    QStringList files;
    QDirIterator it(FDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    return files;
  }

  QTemporaryDir FDir;
  QString FFolder;
  std::map<std::string, std::string> FServer;
  QStringList FRequests;
  QList<std::chrono::milliseconds> FTimeouts;
};

TEST_F(WebPageSaverTest, SavesPageWithResourcesAndRewritesReferences) {
  auto saver = Saver();
  ASSERT_TRUE(saver.Save(Document().Get(), false, {}, {}, FFolder, {}));

  EXPECT_EQ(Read("site.test/img/bg.png"), "BG");
  EXPECT_EQ(Read("site.test/dir/logo.png"), "LOGO");
  EXPECT_EQ(Read("site.test/dir/img/a.png"), "A");
  EXPECT_EQ(Read("site.test/js/app.js"), "JS");
  EXPECT_EQ(Read("site.test/dir/img/h1.png"), "H1");
  EXPECT_EQ(Read("site.test/img/abs.png"), "ABS");
  // A resource on another host is stored under that host's own folder, beside site.test.
  EXPECT_EQ(Read("127.0.0.1/img/far.png"), "FAR");
  // The repeated image is fetched once.
  EXPECT_EQ(FRequests.count(QStringLiteral("http://site.test/dir/img/a.png")), 1);

  const QString page = Read("site.test/dir/page.html");
  EXPECT_TRUE(page.contains(QStringLiteral("url(../img/bg.png)"))) << page.toStdString();
  // 'logo.png' is resolved against dir/ and written as ./logo.png, without quotes.
  EXPECT_TRUE(page.contains(QStringLiteral("url(./logo.png)")));
  // A file: URL has no local name, so it stays as written.
  EXPECT_TRUE(page.contains(QStringLiteral("url(file:///c/x.png)")));
  EXPECT_EQ(page.count(QStringLiteral("src=\"./img/a.png\"")), 2);
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"./css/site.css\"")));
  // /js/app.js is at the host root, one level above dir/.
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"../js/app.js\"")));
  // A resource that failed, and one whose name would leave the folder, keep their references.
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"/missing.png\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"/%2e%2e/%2e%2e/evil.png\"")));
  // Anchors point at where those pages would be saved; the others stay.
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"./other.html\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"#\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"javascript:void(0)\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"https://secure.example/x\"")));

  const QString sheet = Read("site.test/dir/css/site.css");
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../img/h1.png)"))) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../../img/abs.png)")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../../../127.0.0.1/img/far.png)")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(nope.png)")));

  for (const QString& file : FilesWritten())
    EXPECT_TRUE(file.startsWith(FFolder)) << file.toStdString() << " lies outside the folder";
}

TEST_F(WebPageSaverTest, KeepLinksLeavesAnchors) {
  auto saver = Saver();
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, {}, FFolder, {}));
  // With keepLinks true the anchor keeps its original text, while resources are still saved.
  EXPECT_TRUE(Read("site.test/dir/page.html").contains(QStringLiteral("href=\"other.html\"")));
}

TEST_F(WebPageSaverTest, PageFileChoosesFolderAndCacheServesWhenNoneGiven) {
  auto saver = Saver();
  const QString pageFile = FDir.path() + QStringLiteral("/mine/page.htm");
  // The fourth argument is a page file: its folder becomes the save root, and resources go beside
  // it under their host folders.
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, pageFile, {}, {}));
  EXPECT_TRUE(QFile::exists(pageFile));
  EXPECT_TRUE(QFile::exists(FDir.path() + QStringLiteral("/mine/site.test/dir/img/a.png")));

  auto second = Saver();
  // With neither page file nor folder, the sixth argument serves as the root.
  ASSERT_TRUE(second.Save(Document().Get(), true, {}, {}, {}, FFolder));
  EXPECT_TRUE(QFile::exists(FFolder + QStringLiteral("site.test/dir/page.html")));
}

TEST_F(WebPageSaverTest, RefusesPagesWithoutHttpAddress) {
  auto saver = Saver();
  // A given https address overrides the document's own http address and makes Save return false,
  // as does a null document. Neither call writes any file.
  EXPECT_FALSE(saver.Save(Document().Get(), true, QStringLiteral("https://site.test/page.html"), {}, FFolder, {}));
  EXPECT_FALSE(saver.Save(nullptr, true, {}, {}, FFolder, {}));
  EXPECT_TRUE(FilesWritten().isEmpty());
}

TEST_F(WebPageSaverTest, CapsNumberAndSizeOfResources) {
  // Two resources allowed: exactly two requests are made, and the resource cap is reported.
  auto few = Saver({2, 1 << 20});
  ASSERT_TRUE(few.Save(Document().Get(), true, {}, {}, FFolder, {}));
  EXPECT_EQ(FRequests.size(), 2);
  EXPECT_EQ(few.LimitReached(), ybc::WebPageLimit::Resources);

  FRequests.clear();
  // Three bytes allowed in total: the saved resources add up to three bytes at most, and the byte
  // cap is reported.
  auto small = Saver({100, 3});
  ASSERT_TRUE(small.Save(Document().Get(), true, {}, {}, FDir.path() + QStringLiteral("/small/"), {}));
  qint64 total = 0;
  for (const QString& file : FilesWritten())
    if (file.startsWith(FDir.path() + QStringLiteral("/small/")) && !file.endsWith(u"page.html"))
      total += QFile(file).size();
  EXPECT_LE(total, 3);
  EXPECT_EQ(small.LimitReached(), ybc::WebPageLimit::Bytes);

  auto roomy = Saver();
  // The default limits leave this page untouched, so no limit is reported.
  ASSERT_TRUE(roomy.Save(Document().Get(), true, {}, {}, FDir.path() + QStringLiteral("/roomy/"), {}));
  EXPECT_EQ(roomy.LimitReached(), ybc::WebPageLimit::None);
}

TEST_F(WebPageSaverTest, FailedDownloadsSpendTheByteBudgetToo) {
  // Every image is larger than the budget: each try fails, and what it received still counts,
  // so the first one spends the budget and no other is asked for.
  for (auto& [url, body] : FServer) body = std::string(1000, 'x');
  auto saver = Saver({100, 600});
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, {}, FFolder, {}));
  EXPECT_EQ(FRequests.size(), 1) << FRequests.join(u' ').toStdString();
  // 601 is the 600 allowed plus the one byte over that the fake charges before failing.
  EXPECT_EQ(saver.BytesReceived(), 601u);
  EXPECT_EQ(saver.LimitReached(), ybc::WebPageLimit::Bytes);
  // No resource file exists, only the page.
  EXPECT_EQ(FilesWritten(), QStringList{FFolder + QStringLiteral("site.test/dir/page.html")});
}

TEST_F(WebPageSaverTest, EachResourceGetsItsOwnLimitWithinWhatIsLeftOfTheSave) {
  ybc::WebPageLimits limits;
  limits.ResourceTime = std::chrono::seconds(7);
  limits.MaxTime = std::chrono::seconds(30);
  auto saver = Saver(limits);
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, {}, FFolder, {}));
  ASSERT_FALSE(FTimeouts.isEmpty());
  // With 7 s per resource and 30 s for the save, every download gets exactly the 7 s.
  for (const auto timeout : FTimeouts) EXPECT_EQ(timeout, std::chrono::seconds(7));

  FTimeouts.clear();
  // A per-resource limit of 60 s is longer than the save's 30 s. Each timeout then becomes what is
  // left of the save, which stays above 20 s because the in-memory downloads are instant.
  limits.ResourceTime = std::chrono::seconds(60);
  auto tight = Saver(limits);
  ASSERT_TRUE(tight.Save(Document().Get(), true, {}, {}, FFolder, {}));
  for (const auto timeout : FTimeouts) {
    EXPECT_LE(timeout, std::chrono::seconds(30));
    EXPECT_GT(timeout, std::chrono::seconds(20));
  }
}

TEST_F(WebPageSaverTest, ASaveOutOfTimeKeepsWhatItHasAndLeavesTheRestOnline) {
  ybc::WebPageLimits limits;
  // A zero time budget is spent before the first download, so no address is requested.
  limits.MaxTime = std::chrono::milliseconds(0);
  auto saver = Saver(limits);
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, {}, FFolder, {}));
  EXPECT_TRUE(FRequests.isEmpty());
  EXPECT_EQ(saver.LimitReached(), ybc::WebPageLimit::Time);
  // References keep their original text when nothing could be fetched for them.
  EXPECT_TRUE(Read("site.test/dir/page.html").contains(QStringLiteral("src=\"img/a.png\"")));
}

TEST_F(WebPageSaverTest, AResourceInTheWayOfAnotherStaysOnlineOnceReportedAndTheSaveGoesOn) {
  FServer["http://site.test/dir/img/c.png"] = "C";
  FServer["http://site.test/dir/img/c.png/i.png"] = "I";
  // Taken from the last: the folder c.png/ is made first, then c.png cannot be a file.
  const auto document = ybc::MakeObject<ybc::TYBCHtmlDocument, IYBCHtmlDocument>(
      QStringLiteral(R"(<img src="img/c.png"><img src="img/a.png"><img src="img/c.png"><img src="img/c.png/i.png">)"),
      QStringLiteral("http://site.test/dir/page.html"), QString());
  auto saver = Saver();
  ASSERT_TRUE(saver.Save(document.Get(), true, {}, {}, FFolder, {}));
  // The address is reported once, though it is referenced twice.
  EXPECT_EQ(saver.Unwritable(), QStringList{QStringLiteral("http://site.test/dir/img/c.png")});
  // The clash is found before any download, so no request is made for c.png.
  EXPECT_EQ(FRequests.count(QStringLiteral("http://site.test/dir/img/c.png")), 0) << "nothing fetched for it";
  EXPECT_EQ(Read("site.test/dir/img/c.png/i.png"), "I");
  EXPECT_EQ(Read("site.test/dir/img/a.png"), "A");
  const QString page = Read("site.test/dir/page.html");
  // Both c.png references keep their original text.
  EXPECT_EQ(page.count(QStringLiteral(R"(src="img/c.png")")), 2) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral(R"(src="./img/a.png")")));

  // The next save starts with an empty list.
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, {}, FDir.path() + QStringLiteral("/again/"), {}));
  // The earlier save's report is cleared when the same saver saves again.
  EXPECT_TRUE(saver.Unwritable().isEmpty());
}

struct ReferenceCase {
  const char* Path;
  const char* Reference;
};

class LocalReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(LocalReferenceTest, NamesTheSavedFileExactly) {
  const QString path = QString::fromUtf8(GetParam().Path);
  const QString reference = ybc::LocalReference(path);
  EXPECT_EQ(reference, QString::fromUtf8(GetParam().Reference));
  // A browser reads the reference as a relative address: its decoded path is the file, with
  // nothing taken as a query or a fragment.
  const QUrl read = QUrl(QStringLiteral("file:///save/page.html")).resolved(QUrl(reference));
  // mid(2) drops "./", so the decoded path must equal the raw saved path. For example,
  // "./img/100%.png" is encoded as "./img/100%25.png" and decodes back to "/save/img/100%.png".
  EXPECT_EQ(read.path(QUrl::FullyDecoded), QStringLiteral("/save/") + path.mid(2));
  EXPECT_FALSE(read.hasQuery() || read.hasFragment()) << read.toString().toStdString();
}

// "%", "?", "#" and space are encoded, since each would change the decoded path or start a query
// or fragment. "&", "=" and non-ASCII characters stay as written.
INSTANTIATE_TEST_SUITE_P(References, LocalReferenceTest,
                         ::testing::Values(ReferenceCase{"./img/q.png?v=1", "./img/q.png%3Fv=1"},
                                           ReferenceCase{"./img/100%.png", "./img/100%25.png"},
                                           ReferenceCase{"./img/100%25.png", "./img/100%2525.png"},
                                           ReferenceCase{"./a#b.html", "./a%23b.html"},
                                           ReferenceCase{"./sp ace.png", "./sp%20ace.png"},
                                           ReferenceCase{"./中文.png", "./中文.png"},
                                           ReferenceCase{"./q.php?a=1&b=%2F#x", "./q.php%3Fa=1&b=%252F%23x"}));

}  // namespace

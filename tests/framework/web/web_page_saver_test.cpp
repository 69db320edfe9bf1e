#include "tasks/web_page_saver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "core/text.h"
#include "tasks/html_document.h"
#include "ybc_memory_stream.h"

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

const char kSheet[] =
    "h1 { background: url(\"../img/h1.png\") }\n.abs { background: url(/img/abs.png) }\n"
    ".far { background: url(http://127.0.0.1/img/far.png) }\n.gone { background: url(nope.png) }\n";

class WebPageSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FFolder = FDir.path() + QStringLiteral("/save/");
    FServer = {
        {"http://site.test/img/bg.png", "BG"},         {"http://site.test/dir/logo.png", "LOGO"},
        {"http://site.test/dir/css/site.css", kSheet}, {"http://site.test/js/app.js", "JS"},
        {"http://site.test/dir/img/a.png", "A"},       {"http://site.test/dir/img/h1.png", "H1"},
        {"http://site.test/img/abs.png", "ABS"},       {"http://127.0.0.1/img/far.png", "FAR"},
    };
  }

  ybc::TYBCWebPageSaver Saver(ybc::WebPageLimits limits = {}) {
    return ybc::TYBCWebPageSaver(
        [this](const QString& url, IStream* target, qint64 maxBytes) {
          FRequests.append(url);
          const auto found = FServer.find(url.toStdString());
          if (found == FServer.end() || qint64(found->second.size()) > maxBytes) return false;
          return target->Write(found->second.data(), uint32_t(found->second.size()), nullptr) == YBC_S_OK;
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
  EXPECT_EQ(Read("127.0.0.1/img/far.png"), "FAR");
  // The repeated image is fetched once.
  EXPECT_EQ(FRequests.count(QStringLiteral("http://site.test/dir/img/a.png")), 1);

  const QString page = Read("site.test/dir/page.html");
  EXPECT_TRUE(page.contains(QStringLiteral("url(../img/bg.png)"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("url(./logo.png)")));
  EXPECT_TRUE(page.contains(QStringLiteral("url(file:///c/x.png)")));
  EXPECT_EQ(page.count(QStringLiteral("src=\"./img/a.png\"")), 2);
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"./css/site.css\"")));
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
  EXPECT_TRUE(Read("site.test/dir/page.html").contains(QStringLiteral("href=\"other.html\"")));
}

TEST_F(WebPageSaverTest, PageFileChoosesFolderAndCacheServesWhenNoneGiven) {
  auto saver = Saver();
  const QString pageFile = FDir.path() + QStringLiteral("/mine/page.htm");
  ASSERT_TRUE(saver.Save(Document().Get(), true, {}, pageFile, {}, {}));
  EXPECT_TRUE(QFile::exists(pageFile));
  EXPECT_TRUE(QFile::exists(FDir.path() + QStringLiteral("/mine/site.test/dir/img/a.png")));

  auto second = Saver();
  ASSERT_TRUE(second.Save(Document().Get(), true, {}, {}, {}, FFolder));
  EXPECT_TRUE(QFile::exists(FFolder + QStringLiteral("site.test/dir/page.html")));
}

TEST_F(WebPageSaverTest, RefusesPagesWithoutHttpAddress) {
  auto saver = Saver();
  EXPECT_FALSE(saver.Save(Document().Get(), true, QStringLiteral("https://site.test/page.html"), {}, FFolder, {}));
  EXPECT_FALSE(saver.Save(nullptr, true, {}, {}, FFolder, {}));
  EXPECT_TRUE(FilesWritten().isEmpty());
}

TEST_F(WebPageSaverTest, CapsNumberAndSizeOfResources) {
  auto few = Saver({2, 1 << 20});
  ASSERT_TRUE(few.Save(Document().Get(), true, {}, {}, FFolder, {}));
  EXPECT_EQ(FRequests.size(), 2);

  FRequests.clear();
  auto small = Saver({100, 3});
  ASSERT_TRUE(small.Save(Document().Get(), true, {}, {}, FDir.path() + QStringLiteral("/small/"), {}));
  qint64 total = 0;
  for (const QString& file : FilesWritten())
    if (file.startsWith(FDir.path() + QStringLiteral("/small/")) && !file.endsWith(u"page.html"))
      total += QFile(file).size();
  EXPECT_LE(total, 3);
}

}  // namespace

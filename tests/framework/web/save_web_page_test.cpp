// Saving a page of a small site served on 127.0.0.1, through the internet service.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "core/text.h"
#include "http_test_server.h"
#include "tasks/internet.h"
#include "ybc_ptr.h"

namespace {

class SaveWebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& server = FServer.Server();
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
    FPageText = QString::fromUtf8(R"html(<html><head><meta charset="utf-8"><title>页面</title>
<style>body { background-image: url("/img/bg.png") }</style>
<link rel="stylesheet" href="css/site.css"><script src="js/app.js"></script></head>
<body><img src="img/a.png"><img src="img/a.png"><img src="img/404.png"><img src="/%2e%2e/%2e%2e/%2e%2e/escape.png">
<a href="next.html">next</a><a href="/">home</a></body></html>)html");
    FServer.Server().Get("/site/page.html", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(FPageText.toStdString(), "text/html; charset=utf-8");
    });
    FServer.Start();
    FPage = QString::fromStdString(FServer.Url("/site/page.html"));
    ASSERT_TRUE(FDir.isValid());
    FFolder = FDir.path() + QStringLiteral("/offline/");
    FInternet = ybc::MakeObject<TYBCInternet, IYBCInternet>();
  }

  QString Saved(const QString& relative) const {
    QFile file(FFolder + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  ybc::ComPtr<IYBCHtmlDocument> Load() {
    auto loader = FInternet.Query<IYBCHtmlLoader>();
    ybc::ComPtr<IYBCHtmlDocument> document;
    ybc::Check(loader->LoadFromUrl(ybc::QBStr(FPage), document.Out()));
    return document;
  }

  ybc::test::HttpTestServer FServer;
  QString FPage;
  QString FPageText;
  QTemporaryDir FDir;
  QString FFolder;
  ybc::ComPtr<IYBCInternet> FInternet;
};

TEST_F(SaveWebPageTest, SavesSiteIntoMirroredFolderTree) {
  auto document = Load();
  YBCBool ok = YBC_FALSE;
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
  EXPECT_TRUE(page.contains(QStringLiteral("url(../img/bg.png)"))) << page.toStdString();
  EXPECT_EQ(page.count(QStringLiteral("src=\"./img/a.png\"")), 2);
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"img/404.png\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("src=\"/%2e%2e/%2e%2e/%2e%2e/escape.png\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"./next.html\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"../index.html\"")));

  const QString sheet = Saved(host + "site/css/site.css");
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../img/h1.png)"))) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(../../img/abs.png)")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("url(missing.png)")));

  // Nothing outside the folder, and no half-written files left behind.
  QDirIterator it(FDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    EXPECT_TRUE(file.startsWith(FFolder)) << file.toStdString();
    EXPECT_FALSE(file.contains(QStringLiteral(".tmp"))) << file.toStdString();
  }
}

TEST_F(SaveWebPageTest, LocalFileNameThroughTheInterface) {
  ybc::BStr path;
  ASSERT_EQ(FInternet->GetLocalFileName(ybc::QBStr(QStringLiteral("http://h/a/")), ybc::QBStr(QStringLiteral("/f/")),
                                        path.Out()),
            YBC_S_OK);
  EXPECT_EQ(ybc::FromBStr(path.Get()), QStringLiteral("/f/h/a/index.html"));
  ASSERT_EQ(FInternet->GetLocalFileName(ybc::QBStr(QStringLiteral("http://h/../x")), ybc::QBStr(QStringLiteral("/f/")),
                                        path.Out()),
            YBC_S_OK);
  EXPECT_TRUE(path.Empty());
}

TEST_F(SaveWebPageTest, PageFromTextWithoutHttpAddressIsNotSaved) {
  auto loader = FInternet.Query<IYBCHtmlLoader>();
  ybc::ComPtr<IYBCHtmlDocument> document;
  ASSERT_EQ(loader->LoadFromText(ybc::QBStr(QStringLiteral("<p>x</p>")),
                                 ybc::QBStr(QStringLiteral("https://secure/x.html")), document.Out()),
            YBC_S_OK);
  YBCBool ok = YBC_TRUE;
  ASSERT_EQ(FInternet->SaveWebPage(document.Get(), nullptr, YBC_TRUE, nullptr, nullptr, ybc::QBStr(FFolder), &ok),
            YBC_S_OK);
  EXPECT_FALSE(YBCToBool(ok));
  EXPECT_FALSE(QDir(FFolder).exists());
}

}  // namespace

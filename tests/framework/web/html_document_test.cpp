// A page loaded for saving and written back: what the saver does not touch comes out as it was.
#include "web/html_document.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

ybc::ComPtr<ybc::TYBCHtmlDocument> Load(const char* html) {
  return ybc::MakeObject<ybc::TYBCHtmlDocument>(QString::fromUtf8(html), QStringLiteral("http://site.test/dir/p.html"),
                                                QString());
}

// Attribute texts as a page writes them; each must be found in the written page as it stands.
const char* const kUntouched[] = {
    R"(src="..\..\x.png")",         R"(href="a b.html")",          R"(src="img/中文.png")",
    R"(href="p.html?a=1&amp;b=2")", R"(src="%zz|{x}^[y].png")",    R"(action="/go?q=a+b")",
    R"(href="  lead.html")",        R"(src="q.png%3Fv=1")",        R"(name="top place")",
    R"(href="x&quot;y.html")",      R"(src="data:image/png,%41")", R"(href="C:\dir\f.html")",
};

TEST(HtmlDocument, AddressesTheSaverLeavesAloneComeOutByteForByte) {
  std::string page = "<html><head><link rel=stylesheet ";
  page += kUntouched[1];
  page += "></head><body>";
  for (const char* attribute : kUntouched) {
    const std::string text(attribute);
    if (text.starts_with("action"))
      page += "<form " + text + "></form>";
    else if (text.starts_with("src"))
      page += "<img " + text + ">";
    else
      page += "<a " + text + ">x</a>";
  }
  page += "</body></html>";
  const auto document = Load(page.c_str());
  const QByteArray written = document->Html();
  for (const char* attribute : kUntouched)
    EXPECT_TRUE(written.contains(attribute)) << attribute << " in " << written.toStdString();

  // Written twice, the page is the same: the document keeps its own values.
  EXPECT_EQ(document->Html(), written);
}

TEST(HtmlDocument, RewrittenAddressesAreWrittenAsSetAndTheRestStays) {
  const auto document = Load(R"(<img src="a.png" alt="a&amp;b"><img src="..\b.png"><p title='say "hi"'>t</p>)");
  ASSERT_EQ(document->SetElementAddress(YBC_HTML_IMAGES, 0, ybc::QBStr(QStringLiteral("./img/q.png%3Fv=1"))), YBC_S_OK);
  const QByteArray written = document->Html();
  EXPECT_TRUE(written.contains(R"(src="./img/q.png%3Fv=1" alt="a&amp;b")")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"(src="..\b.png")")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"(say "hi")")) << written.toStdString();
}

TEST(HtmlDocument, APageThatLooksLikeAPlaceholderIsWrittenAsItIs) {
  const char* const html = R"(<a href="ybc0x0x">one</a><p>"ybc0x0x" "ybcx</p><img src="ybc1x">)";
  const QByteArray written = Load(html)->Html();
  EXPECT_TRUE(written.contains(R"(href="ybc0x0x")")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"("ybc0x0x" "ybcx)")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"(src="ybc1x")")) << written.toStdString();
}

}  // namespace

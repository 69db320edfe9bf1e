// The address and text helpers of the internet service, through its interface.
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "abi/ybc_ptr.h"
#include "net/internet.h"
#include "net/web_text.h"

namespace {

using ybc::BStr;

class InternetTextTest : public ::testing::Test {
 protected:
  InternetTextTest()
      : FInternet(ybc::MakeObject<TYBCInternet, IYBCInternet>(std::make_shared<ybc::TYBCCookieStore>(
            QDir::tempPath() + "/cookies.txt", &ybc::TYBCCookieStore::SystemNow))) {}

  using TextOperation = YBCResult (IYBCInternet::*)(YBCBStr, YBCBStr*);

  // Runs a text operation; the result starts as a sentinel to show that it is cleared.
  std::u16string Run(TextOperation operation, std::u16string_view input, YBCResult expected = YBC_S_OK) {
    char16_t sentinel[] = u"x";
    YBCBStr result = sentinel;
    EXPECT_EQ(((*FInternet).*operation)(BStr(input), &result), expected) << std::string(BStr(input).Utf8());
    if (expected != YBC_S_OK) {
      EXPECT_EQ(result, nullptr);
    }
    return BStr::Attach(result == sentinel ? nullptr : result).Str();
  }

  ybc::ComPtr<IYBCInternet> FInternet;
};

struct TextCase {
  std::u16string Input;
  std::u16string Expected;
};

TEST_F(InternetTextTest, SiteUrlKeepsSchemeAndHostWithoutUser) {
  const TextCase cases[] = {
      {u"http://user:secret@www.example.com/a/b.html", u"http://www.example.com"},
      {u"http://www.example.com", u"http://www.example.com"},
      {u"https://host:8080/x?y=/z", u"https://host:8080"},
      {u"http://a@b@c.org/", u"http://c.org"},
      {u"www.example.com/a", u"//www.example.com"},
      {u"", u"//"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(&IYBCInternet::GetSiteUrl, c.Input), c.Expected);
}

TEST_F(InternetTextTest, DomainUrlDropsTheFirstOfThreeOrMoreLabels) {
  const TextCase cases[] = {
      {u"http://a.b.example.com/x", u"http://b.example.com"},
      {u"http://www.example.com/", u"http://example.com"},
      {u"http://example.com", u"http://example.com"},
      {u"http://user@www.example.com:81/p", u"http://example.com:81"},
      {u"http://localhost/", u"http://"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(&IYBCInternet::GetDomainUrl, c.Input), c.Expected);
}

TEST_F(InternetTextTest, PathAndFileNameSplitAtTheLastSlash) {
  struct Case {
    std::u16string Url, Path, FileName;
  };
  const Case cases[] = {
      {u"http://host/dir/", u"http://host/dir/", u""},
      {u"http://host/dir/page.html?q=1", u"http://host/dir/", u"page.html?q=1"},
      {u"http://host", u"http://", u"host"},
      {u"page.html", u"page.html", u"page.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(&IYBCInternet::GetUrlPath, c.Url), c.Path);
    EXPECT_EQ(Run(&IYBCInternet::GetUrlFileName, c.Url), c.FileName);
  }
}

TEST_F(InternetTextTest, SameUrlIgnoresCaseAndOneTrailingSlash) {
  struct Case {
    std::u16string A, B;
    bool Same;
  };
  const Case cases[] = {
      {u"http://Example.com/A", u"http://example.com/a/", true},
      {u"http://example.com/a/", u"HTTP://EXAMPLE.COM/A", true},
      {u"http://example.com/a", u"http://example.com/a", true},
      {u"http://example.com/a//", u"http://example.com/a", false},
      {u"http://example.com/a", u"http://example.com/b", false},
  };
  for (const auto& c : cases) {
    YBCBool same = YBC_TRUE;
    ASSERT_EQ(FInternet->SameUrl(BStr(c.A), BStr(c.B), &same), YBC_S_OK);
    EXPECT_EQ(same, YBCFromBool(c.Same)) << BStr(c.A).Utf8() << " " << BStr(c.B).Utf8();
  }
}

TEST_F(InternetTextTest, HtmlDecodeReplacesEachEntityOverTheWholeTextInTurn) {
  const TextCase cases[] = {
      {u"&amp;lt;", u"<"},
      {u"a&nbsp;b &quot;c&quot; 5&deg; &gt;", u"a b \"c\" 5° >"},
      {u"&amp;nbsp;", u"&nbsp;"},
      {u"&copy; &LT;", u"&copy; &LT;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(&IYBCInternet::HtmlDecode, c.Input), c.Expected);
}

TEST_F(InternetTextTest, HtmlEncodeEscapesAmpersandFirstAndLeavesBlanks) {
  EXPECT_EQ(Run(&IYBCInternet::HtmlEncode, u"<a title=\"x\">&lt; 5°</a>"),
            u"&lt;a title=&quot;x&quot;&gt;&amp;lt; 5&deg;&lt;/a&gt;");
}

TEST_F(InternetTextTest, UrlEncodeKeepsItsSetAndEscapesEveryOtherByte) {
  const TextCase cases[] = {
      {u" /", u"+%2F"},
      {u"Az09*@._-$!'()", u"Az09*@._-$!'()"},
      {u"a+b&c=d~#", u"a%2Bb%26c%3Dd%7E%23"},
      {u"中", u"%E4%B8%AD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(&IYBCInternet::UrlEncode, c.Input), c.Expected);
}

TEST_F(InternetTextTest, UrlDecodeTurnsEscapesBackIntoText) {
  const TextCase cases[] = {
      {u"+%2F", u" /"}, {u"100%%+sure", u"100% sure"}, {u"%E4%b8%ad", u"中"}, {u"plain", u"plain"}, {u"%%41", u"%41"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(&IYBCInternet::UrlDecode, c.Input), c.Expected);
}

TEST_F(InternetTextTest, UrlDecodeOfABrokenEscapeFails) {
  for (const std::u16string input : {u"%", u"abc%", u"%4", u"%G1", u"%4G", u"%+1"}) {
    Run(&IYBCInternet::UrlDecode, input, YBC_E_UNEXPECTED);
  }
}

TEST_F(InternetTextTest, UrlEncodeAndDecodeRoundTrip) {
  const std::u16string text = u"Grüße, 世界! a+b=c&d %20 ~/?#";
  EXPECT_EQ(Run(&IYBCInternet::UrlDecode, Run(&IYBCInternet::UrlEncode, text)), text);
}

TEST_F(InternetTextTest, FormatHttpDateJoinsTheCookieDateForm) {
  struct Case {
    uint16_t Parts[6];
    std::u16string Expected;
  };
  const Case cases[] = {
      {{2026, 12, 13, 5, 44, 5}, u"Sun,13-Dec-2026 05:44:05 GMT"},
      {{2024, 2, 29, 23, 59, 59}, u"Thu,29-Feb-2024 23:59:59 GMT"},
      {{1, 1, 1, 0, 0, 0}, u"Mon,01-Jan-0001 00:00:00 GMT"},
      {{9999, 12, 31, 12, 0, 0}, u"Fri,31-Dec-9999 12:00:00 GMT"},
  };
  for (const auto& c : cases) {
    YBCBStr text = nullptr;
    ASSERT_EQ(FInternet->FormatHttpDate(c.Parts[0], c.Parts[1], c.Parts[2], c.Parts[3], c.Parts[4], c.Parts[5], &text),
              YBC_S_OK);
    EXPECT_EQ(BStr::Attach(text).Str(), c.Expected);
  }
}

TEST_F(InternetTextTest, FormatHttpDateOfAnInvalidPartFails) {
  const uint16_t cases[][6] = {{2023, 2, 29, 0, 0, 0}, {2026, 13, 1, 0, 0, 0}, {2026, 1, 0, 0, 0, 0},
                               {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}, {2026, 1, 1, 24, 0, 0},
                               {2026, 1, 1, 0, 60, 0}, {2026, 1, 1, 0, 0, 60}};
  for (const auto& parts : cases) {
    YBCBStr text = nullptr;
    EXPECT_EQ(FInternet->FormatHttpDate(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], &text),
              YBC_E_UNEXPECTED);
    EXPECT_EQ(text, nullptr);
  }
}

TEST(RequestAddress, EncodesWhatABrowserEncodesAndKeepsTheRest) {
  const struct {
    const char* Url;
    const char* Request;
  } cases[] = {
      {"http://h/img/sp ace.png", "http://h/img/sp%20ace.png"},
      {"http://h/img/sp%20ace.png", "http://h/img/sp%20ace.png"},
      {"http://h/100%.png?q=a b#frag ment", "http://h/100%.png?q=a%20b#frag%20ment"},
      {"http://h/\xE4\xB8\xAD.png", "http://h/%E4%B8%AD.png"},
      {"http://h/a\"<>`{}.png", "http://h/a%22%3C%3E%60%7B%7D.png"},
      {"http://h/tab\there\x7F", "http://h/tab%09here%7F"},
      {"http://h/keep|^[]\\~!$&'()*+,;=:@", "http://h/keep|^[]\\~!$&'()*+,;=:@"},
      {"http://user:pw@h:8080/x y", "http://user:pw@h:8080/x%20y"},
      {"http://h?a b", "http://h?a%20b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ybc::RequestAddress(QString::fromUtf8(c.Url)), QByteArray(c.Request)) << c.Url;
}

}  // namespace

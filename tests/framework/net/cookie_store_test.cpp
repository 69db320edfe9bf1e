// The cookie store measures expiry on the clock it is given, never on the machine's own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "net/cookie_store.h"

namespace {

const QString kUrl = QStringLiteral("http://example.test/page");
// 2031-01-01 00:00:00 UTC.
constexpr qint64 k2031 = 1924992000;

class CookieStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<ybc::TYBCCookieStore> Store() {
    return std::make_unique<ybc::TYBCCookieStore>(FDir.path() + QStringLiteral("/cookies.txt"),
                                                  [this] { return FNow; });
  }

  QTemporaryDir FDir;
  // libcurl drops what has expired by the machine's clock as cookies are added, so the given
  // clock starts at the machine's time and only goes forward from there.
  const qint64 FStart = ybc::TYBCCookieStore::SystemNow();
  qint64 FNow = FStart;
};

TEST_F(CookieStoreTest, AMaxAgeRunsOnTheGivenClock) {
  const auto store = Store();
  ASSERT_TRUE(store->Set(kUrl, QStringLiteral("v; max-age=60"), QStringLiteral("a")));
  struct Case {
    qint64 After;
    const char* Expected;
  };
  for (const Case& c : {Case{0, "a=v"}, Case{59, "a=v"}, Case{60, ""}, Case{3600, ""}}) {
    FNow = FStart + c.After;
    EXPECT_EQ(store->Get(kUrl, {}), QString::fromLatin1(c.Expected)) << c.After << " s after it was set";
  }
}

TEST_F(CookieStoreTest, AnExpiryDateIsComparedWithTheGivenClock) {
  const auto store = Store();
  ASSERT_TRUE(store->Set(kUrl, QStringLiteral("v; expires=Wed, 01 Jan 2031 00:00:00 GMT"), QStringLiteral("b")));
  FNow = k2031 - 1;
  EXPECT_EQ(store->Get(kUrl, {}), QStringLiteral("b=v"));
  FNow = k2031;
  EXPECT_EQ(store->Get(kUrl, {}), QString());
}

TEST_F(CookieStoreTest, TheFileKeepsWhatHasNotExpiredWhenItIsRead) {
  {
    const auto store = Store();
    ASSERT_TRUE(store->Set(kUrl, QStringLiteral("1; max-age=100"), QStringLiteral("short")));
    ASSERT_TRUE(store->Set(kUrl, QStringLiteral("2; max-age=1000"), QStringLiteral("long")));
  }
  FNow += 99;
  EXPECT_EQ(Store()->Get(kUrl, QStringLiteral("short")), QStringLiteral("short=1"));
  FNow += 1;
  const auto later = Store();
  EXPECT_EQ(later->Get(kUrl, QStringLiteral("short")), QString()) << "expired before the file was read";
  EXPECT_EQ(later->Get(kUrl, QStringLiteral("long")), QStringLiteral("long=2"));
}

}  // namespace

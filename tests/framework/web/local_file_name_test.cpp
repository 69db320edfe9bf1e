/*
 * Checks ybc::LocalFileName, which maps an address and a save folder either to a file path below
 * that folder or to an empty string. A parameterised table pairs each address with the path
 * expected below "/save/", or with nullptr where the result must be empty. A separate test shows
 * that the folder is prefixed as given, so a relative folder stays relative. A replay of every
 * seed file in a corpus folder requires each result to be empty or, once cleaned, to still start
 * with "/save/".
 */
#include "web/local_file_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

struct NameCase {
  const char* Url;
  const char* Expected;  // relative to the folder; nullptr: no local name
};

class LocalFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LocalFileNameTest, MapsAddressInsideFolder) {
  const QString folder = QStringLiteral("/save/");
  const QString result = ybc::LocalFileName(QString::fromUtf8(GetParam().Url), folder);
  if (GetParam().Expected == nullptr)
    EXPECT_TRUE(result.isEmpty()) << result.toStdString();
  else
    EXPECT_EQ(result, folder + QString::fromUtf8(GetParam().Expected));
}

// Among the schemes tried, only http gets a name. The host keeps its case and port, an empty or
// "/"-ended path gets index.html, a last segment without extension gets .html, and a query stays
// in the name. Any dot segment, even percent-encoded, as well as a backslash, an empty segment, an
// encoded NUL or an empty host yields nothing.
INSTANTIATE_TEST_SUITE_P(Names, LocalFileNameTest,
                         ::testing::Values(
                             // site root with and without "/"
                             NameCase{"http://example.org", "example.org/index.html"},
                             NameCase{"http://example.org/", "example.org/index.html"},
                             NameCase{"HTTP://Example.org/", "Example.org/index.html"},
                             // folder names without extension, trailing "/", files, query strings
                             NameCase{"http://example.org/docs/intro", "example.org/docs/intro.html"},
                             NameCase{"http://example.org/docs/", "example.org/docs/index.html"},
                             NameCase{"http://example.org/img/a.png", "example.org/img/a.png"},
                             NameCase{"http://example.org/page.php?id=1", "example.org/page.php?id=1"},
                             NameCase{"http://example.org:8080/a.css", "example.org:8080/a.css"},
                             // other schemes have no local name
                             NameCase{"https://example.org/a.png", nullptr}, NameCase{"file:///etc/passwd", nullptr},
                             NameCase{"ftp://example.org/a", nullptr}, NameCase{"", nullptr},
                             // names that would leave the folder, or name nothing, are refused
                             NameCase{"http://example.org/../../etc/passwd", nullptr},
                             NameCase{"http://example.org/a/%2e%2e/%2E%2E/b.png", nullptr},
                             NameCase{"http://example.org/a/%2e%2e%2fb.png", nullptr},
                             NameCase{"http://../x.png", nullptr}, NameCase{"http://example.org//etc/passwd", nullptr},
                             NameCase{"http://example.org/a/./b.png", nullptr},
                             NameCase{"http://example.org/a\\..\\..\\b.png", nullptr},
                             NameCase{"http://example.org/%00.png", nullptr}, NameCase{"http:///etc/passwd", nullptr}));

// Folder, host and path are joined as text: "out/" + "h" + "/a.png" gives "out/h/a.png", with no
// absolute prefix added.
TEST(LocalFileName, RelativeFolderStaysRelative) {
  EXPECT_EQ(ybc::LocalFileName(QStringLiteral("http://h/a.png"), QStringLiteral("out/")),
            QStringLiteral("out/h/a.png"));
}

}  // namespace

namespace {

// The fuzz corpus replayed: every seed maps inside the folder or to nothing.
TEST(LocalFileName, FuzzCorpusStaysInsideFolder) {
  QDir corpus(QStringLiteral(YBC_LOCAL_NAME_CORPUS));
  const auto seeds = corpus.entryList(QDir::Files);
  // An empty corpus folder would let the loop pass without checking anything, so it fails the test
  // here.
  ASSERT_FALSE(seeds.isEmpty());
  for (const QString& seed : seeds) {
    QFile file(corpus.filePath(seed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString name = ybc::LocalFileName(QString::fromUtf8(file.readAll()), QStringLiteral("/save/"));
    // QDir::cleanPath folds any ".." left in a returned name, so a name that climbs out no longer
    // starts with "/save/". Each seed file's raw bytes, read as UTF-8, are the address.
    EXPECT_TRUE(name.isEmpty() || QDir::cleanPath(name).startsWith(QStringLiteral("/save/"))) << seed.toStdString();
  }
}

}  // namespace

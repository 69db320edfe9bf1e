// Version texts, names from the server, description files and publisher signatures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/utils.h"
#include "net/web_text.h"
#include "task_test_support.h"
#include "update/publisher_key.h"
#include "update/update_package.h"

namespace {

using ybc::TYBCVersion;

// Gives each test its own real utils object, which the version functions take as their first
// argument.
class UpdatePackageTest : public ::testing::Test {
 protected:
  ybc::ComPtr<IYBCUtils> FUtils = ybc::MakeObject<TYBCUtils, IYBCUtils>();
};

TEST_F(UpdatePackageTest, CompareTakesTheFirstDifferingField) {
  const TYBCVersion own{1, 0, 0, 5};
  EXPECT_EQ(ybc::CompareVersion(*FUtils, "1.0.0.9", own), 4);
  EXPECT_EQ(ybc::CompareVersion(*FUtils, "1.0.0.5", own), 0);
  EXPECT_EQ(ybc::CompareVersion(*FUtils, "0.9.9.9", own), -1);
  EXPECT_EQ(ybc::CompareVersion(*FUtils, "1.2.0.0", own), 2);
  // 70000 does not fit in 16 bits (65535 is the largest value that does), and 70000 minus 1 gives
  // 69999.
  EXPECT_EQ(ybc::CompareVersion(*FUtils, "70000.0.0.0", own), 69999) << "fields are 32-bit, not 16-bit";
  EXPECT_EQ(ybc::RunningVersion(*FUtils), (TYBCVersion{1, 0, 0, 0})) << "this program's version record";
}

TEST_F(UpdatePackageTest, VersionThatIsNotFourDecimalFieldsIsAnError) {
  // In order these are: too few fields, empty text, a letter, a space inside a field, an empty
  // field, and a field too large for 32 bits.
  for (const char* text : {"1.2", "", "1.0.0.x", "1.0.0. 1", "1..0.0", "1.0.0.99999999999"}) {
    EXPECT_THROW(ybc::ParseVersion(*FUtils, text), ybc::TYBCVersionError) << text;
  }
  // Parsing stops after the fourth field, so the trailing ".7" is dropped and raises no error.
  EXPECT_EQ(ybc::ParseVersion(*FUtils, "1.0.0.0.7"), (TYBCVersion{1, 0, 0, 0}))
      << "fields after the fourth are ignored";
}

TEST_F(UpdatePackageTest, NamesFromTheServerMustStayInTheirFolder) {
  struct Case {
    const char* Address;
    const char* Name;
    bool Plain;
  };
  // GetUrlFileName keeps what follows the last "/". IsPlainFileName refuses an empty name, "." and
  // "..", a drive prefix and a backslash.
  for (const Case& c :
       {Case{"http://h/pkg/YBOffice-1.1.0.0.7z", "YBOffice-1.1.0.0.7z", true},
        Case{"YBOffice.7z", "YBOffice.7z", true},  // no "/": the whole address
        Case{"http://h/pkg/", "", false}, Case{"http://h/pkg/..", "..", false}, Case{"http://h/.", ".", false},
        Case{"http://h/C:setup", "C:setup", false}, Case{"http://h/a\\b.7z", "a\\b.7z", false}}) {
    const QString name = ybc::GetUrlFileName(c.Address);
    EXPECT_EQ(name, c.Name) << c.Address;
    EXPECT_EQ(ybc::IsPlainFileName(name), c.Plain) << c.Address;
  }
  EXPECT_FALSE(ybc::IsPlainFileName("sub/setup.sh"));
}

TEST_F(UpdatePackageTest, DescriptionFileEncodingFollowsItsByteOrderMark) {
  QTemporaryDir folder;
  const QString text = QStringLiteral("{\"execute\":\"安装.sh\"}");
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  // The UTF-16 form is built by hand: the mark FF FE, then each code unit with its low byte first,
  // so U+5B89 becomes 89 5B.
  QByteArray utf16le("\xFF\xFE", 2);
  for (QChar c : text) utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  for (const Case& c : {Case{"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()}, Case{"UTF-16 with mark", utf16le},
                        Case{"code page", text.toLocal8Bit()}}) {
    const QString path = folder.filePath("update.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.Bytes);
    file.close();
    EXPECT_EQ(ybc::LoadDescriptionText(path), text) << c.Name;
  }
  ybc::SaveDescriptionText(folder.filePath("saved.conf"), text);
  QFile saved(folder.filePath("saved.conf"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Saving writes the local 8-bit encoding, the same form the loader accepts without a mark.
  EXPECT_EQ(saved.readAll(), text.toLocal8Bit()) << "written without a mark";
}

TEST(PublisherKeyTest, AcceptsPemOrRawHexAndVerifiesOnlyItsOwnSignatures) {
  const ybc::test::TestKeyPair publisher;
  const ybc::test::TestKeyPair stranger;
  const QByteArray pem = publisher.PublicPem();
  const ybc::TYBCPublisherKey fromPem(pem);
  ASSERT_TRUE(fromPem.Valid());
  // The raw key is the last 32 bytes of the DER form inside the PEM text.
  QByteArray der = QByteArray::fromBase64(pem.split('\n').at(1));
  const ybc::TYBCPublisherKey fromHex(der.right(32).toHex());
  ASSERT_TRUE(fromHex.Valid());

  const QByteArray data("signed bytes");
  for (const auto* key : {&fromPem, &fromHex}) {
    // Both keys accept the publisher's signature and refuse a stranger's signature, a changed
    // message, and a signature cut to 63 bytes.
    EXPECT_TRUE(key->Verify(data, publisher.Sign(data)));
    EXPECT_FALSE(key->Verify(data, stranger.Sign(data)));
    EXPECT_FALSE(key->Verify("signed bytez", publisher.Sign(data)));
    EXPECT_FALSE(key->Verify(data, publisher.Sign(data).left(63)));
  }
  // The texts are empty, not a key, hex too short for a key, and a PEM whose body is too short;
  // each invalid key verifies nothing.
  for (const char* text : {"", "not a key", "abcd", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----"}) {
    const ybc::TYBCPublisherKey key{QByteArray(text)};
    EXPECT_FALSE(key.Valid()) << text;
    EXPECT_FALSE(key.Verify(data, publisher.Sign(data)));
  }
}

TEST(PublisherKeyTest, FileChecksRefuseLinksAndOversizedFiles) {
  const ybc::test::TestKeyPair publisher;
  const ybc::TYBCPublisherKey key(publisher.PublicPem());
  QTemporaryDir folder;
  const QString file = folder.filePath("setup.sh");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("#!/bin/sh\n");
  out.close();
  publisher.SignFile(file);
  // "#!/bin/sh\n" is 10 bytes, so it passes a cap of 100 and fails a cap of 5.
  EXPECT_TRUE(key.VerifyFile(file, file + ".sig", 100));
  EXPECT_FALSE(key.VerifyFile(file, file + ".sig", 5)) << "larger than the cap";
  const QString link = folder.filePath("link.sh");
  ASSERT_TRUE(QFile::link(file, link));
  ASSERT_TRUE(QFile::copy(file + ".sig", link + ".sig"));
  // The link is refused even though its target and the copied signature are both valid.
  EXPECT_FALSE(key.VerifyFile(link, link + ".sig", 100));
  EXPECT_FALSE(key.VerifyFile(folder.filePath("missing"), file + ".sig", 100));
}

}  // namespace

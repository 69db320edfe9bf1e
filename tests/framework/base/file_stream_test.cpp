// The stream over a file.
#include "base/file_stream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace {

using ybc::FileStream;

// Each test gets its own empty temporary directory, and the helpers resolve bare names inside it;
// QTemporaryDir deletes the directory with the fixture.
class FileStreamTest : public ::testing::Test {
 protected:
  // The name is passed through QFile::encodeName, so FileStream receives the same local 8-bit
  // bytes that Qt uses for that file.
  std::string Path(const char* name) const {
    return QFile::encodeName(Dir.filePath(QString::fromLatin1(name))).toStdString();
  }
  std::string Content(const char* name) const {
    QFile file(Dir.filePath(QString::fromLatin1(name)));
    // An unopenable file reads as "<missing>", so a check can tell an absent file from an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
  }
  void Write(const char* name, const char* text) const {
    QFile file(Dir.filePath(QString::fromLatin1(name)));
    // ASSERT_TRUE inside a void helper only leaves the helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QTemporaryDir Dir;
};

TEST_F(FileStreamTest, TruncateCreatesOrEmptiesAndOtherwiseTheFileMustExist) {
  Write("old", "kept");
  // Without truncation the file must already exist. The constructor throws FrameworkError and
  // creates nothing, as the following check shows.
  EXPECT_THROW(FileStream(Path("missing"), false), ybc::FrameworkError);
  EXPECT_EQ(Content("missing"), "<missing>");
  {
    // Opening without truncation keeps the 4 bytes of "kept". The inner scope releases the stream
    // before the content is read back.
    const auto kept = ybc::MakeObject<FileStream>(Path("old"), false);
    uint64_t size = 0;
    ASSERT_EQ(kept->GetSize(&size), YBC_S_OK);
    EXPECT_EQ(size, 4u);
  }
  EXPECT_EQ(Content("old"), "kept");
  // The stream is released at the end of the statement, so the read that follows sees the emptied
  // file.
  ybc::MakeObject<FileStream>(Path("old"), true);
  EXPECT_EQ(Content("old"), "");
  ybc::MakeObject<FileStream>(Path("new"), true);
  EXPECT_EQ(Content("new"), "");
}

TEST_F(FileStreamTest, WritesSeeksReadsAndSizesThroughTheStreamInterface) {
  const auto stream = ybc::MakeObject<FileStream, IStream>(Path("data"), true);
  uint32_t count = 0;
  ASSERT_EQ(stream->Write("0123456789", 10, &count), YBC_S_OK);
  EXPECT_EQ(count, 10u);
  uint64_t position = 0;
  // After 10 bytes are written, -3 from the end gives 10 - 3 = 7. Reading 8 bytes from there
  // returns only the 3 that are left, "789".
  ASSERT_EQ(stream->Seek(-3, YBC_STREAM_SEEK_END, &position), YBC_S_OK);
  EXPECT_EQ(position, 7u);
  char buffer[8] = {};
  ASSERT_EQ(stream->Read(buffer, sizeof(buffer), &count), YBC_S_OK);
  EXPECT_EQ(std::string(buffer, count), "789");
  // The read left the position at 10, and -8 from there is 2.
  ASSERT_EQ(stream->Seek(-8, YBC_STREAM_SEEK_CUR, &position), YBC_S_OK);
  EXPECT_EQ(position, 2u);
  // An unknown origin counts from the start.
  ASSERT_EQ(stream->Seek(4, 7, &position), YBC_S_OK);
  EXPECT_EQ(position, 4u);
  // A target before the start fails and leaves the position at 4, as the zero seek after SetSize
  // shows.
  EXPECT_EQ(stream->Seek(-1, YBC_STREAM_SEEK_SET, &position), YBC_E_UNEXPECTED);

  // Shrinking to 5 bytes keeps the position at 4, so the next read returns the single byte "4" and
  // the file holds "01234".
  ASSERT_EQ(stream->SetSize(5), YBC_S_OK);
  uint64_t size = 0;
  ASSERT_EQ(stream->GetSize(&size), YBC_S_OK);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(stream->Seek(0, YBC_STREAM_SEEK_CUR, &position), YBC_S_OK);
  EXPECT_EQ(position, 4u);
  ASSERT_EQ(stream->Read(buffer, sizeof(buffer), &count), YBC_S_OK);
  EXPECT_EQ(std::string(buffer, count), "4");
  EXPECT_EQ(Content("data"), "01234");
}

}  // namespace

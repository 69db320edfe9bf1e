// Exercise/Neck.webp and Exercise/Hand.webp: animations QMovie plays, 60 to 120 seconds long,
// looping, every frame of one size, and really moving.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QSet>

#include "media_files.h"

namespace {

class ExerciseFilm : public ::testing::TestWithParam<const char*> {
 protected:
  // The test parameter is a file name inside the Exercise folder beside the program.
  QString Path() const { return ybc::test::BesideProgram(QStringLiteral("Exercise/") + QLatin1String(GetParam())); }
};

TEST_P(ExerciseFilm, IsAnAnimationOfOneToTwoMinutes) {
  ASSERT_TRUE(QFileInfo(Path()).isFile()) << Path().toStdString();
  QImageReader reader(Path());
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  EXPECT_EQ(reader.format(), "webp");
  ASSERT_TRUE(reader.supportsAnimation());
  // A loop count of -1 means the animation repeats forever.
  EXPECT_EQ(reader.loopCount(), -1);  // forever, until the user stops it

  const int count = reader.imageCount();
  int frames = 0;
  qint64 totalMs = 0;
  QSize size;
  QSet<QByteArray> distinct;
  // read() returns a null image after the last frame, which ends the loop; frames is then compared
  // with the count the reader announced.
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    if (frames == 0) size = frame.size();
    EXPECT_EQ(frame.size(), size) << "frame " << frames;
    // Each frame's delay must be positive; the delays are summed into the playing time checked
    // below.
    const int delay = reader.nextImageDelay();
    EXPECT_GT(delay, 0) << "frame " << frames;
    totalMs += delay;
    // Frames are converted to one format before hashing, so identical pictures give identical MD5
    // digests, and the set counts the distinct ones.
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    distinct.insert(QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()), QCryptographicHash::Md5));
    ++frames;
  }
  EXPECT_EQ(frames, count);
  EXPECT_GE(size.width(), 480);
  EXPECT_GE(size.height(), 270);
  // Together the delays must come to between one and two minutes.
  EXPECT_GE(totalMs, 60000);
  EXPECT_LE(totalMs, 120000);
  // A figure in motion, not a slide show: most frames show something new.
  EXPECT_GT(distinct.size(), frames / 2);
}

TEST_P(ExerciseFilm, QMoviePlaysItFrameByFrame) {
  QMovie movie(Path());
  ASSERT_TRUE(movie.isValid()) << movie.lastErrorString().toStdString();
  EXPECT_GT(movie.frameCount(), 100);
  ASSERT_TRUE(movie.jumpToFrame(0));
  const QImage first = movie.currentImage();
  EXPECT_FALSE(first.isNull());
  // Forty-nine steps from frame 0 must each succeed and end on frame 49, whose picture must differ
  // from the first.
  for (int frame = 1; frame < 50; ++frame) ASSERT_TRUE(movie.jumpToNextFrame()) << "frame " << frame;
  EXPECT_EQ(movie.currentFrameNumber(), 49);
  EXPECT_NE(movie.currentImage(), first);
}

INSTANTIATE_TEST_SUITE_P(Media, ExerciseFilm, ::testing::Values("Neck.webp", "Hand.webp"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           // The test name uses the first four letters of the file, Neck or Hand.
                           return std::string(param.param).substr(0, 4);
                         });

}  // namespace

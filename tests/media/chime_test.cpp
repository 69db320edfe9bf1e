// Sounds/Chime.wav: a short, quiet sound that starts and ends in silence (no click).
#include <gtest/gtest.h>

#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

#include "core_application.h"
#include "media_files.h"

namespace {

TEST(Chime, IsAFewHundredMillisecondsQuietAndStartsAndEndsInSilence) {
  QFile file(ybc::test::BesideProgram(QStringLiteral("Sounds/Chime.wav")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QByteArray bytes = file.readAll();
  // 44 bytes is the plain WAV header; the fields below are read at its fixed offsets, with the
  // data chunk expected right at byte 36.
  ASSERT_GE(bytes.size(), 44);
  ASSERT_EQ(bytes.left(4), "RIFF");
  ASSERT_EQ(bytes.mid(8, 4), "WAVE");
  const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
  EXPECT_EQ(qFromLittleEndian<quint16>(header + 20), 1) << "PCM";
  const int channels = qFromLittleEndian<quint16>(header + 22);
  const int rate = int(qFromLittleEndian<quint32>(header + 24));
  EXPECT_EQ(qFromLittleEndian<quint16>(header + 34), 16) << "16-bit samples";
  ASSERT_EQ(bytes.mid(36, 4), "data");
  // The data size in bytes halved gives the number of 16-bit samples; with one channel these are
  // frames, and the next assert keeps them inside the file.
  const qsizetype count = qsizetype(qFromLittleEndian<quint32>(header + 40)) / 2;
  ASSERT_LE(44 + count * 2, bytes.size());
  ASSERT_EQ(channels, 1);
  const auto* samples = reinterpret_cast<const qint16*>(bytes.constData() + 44);

  // For example, 11025 samples at 22050 Hz give 500 ms, inside the 200 to 700 ms range.
  const double ms = 1000.0 * double(count) / rate;
  EXPECT_GE(ms, 200);
  EXPECT_LE(ms, 700);
  int peak = 0;
  for (qsizetype i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
  // The peak must be above 1638 (5% of full scale) and below 10922 (a third).
  EXPECT_GT(peak, 32768 / 20) << "audible";
  EXPECT_LT(peak, 32768 / 3) << "quiet";
  // Both end samples must be near zero, so playback neither starts nor stops with a jump.
  EXPECT_LT(std::abs(int(samples[0])), 100);
  EXPECT_LT(std::abs(int(samples[count - 1])), 100);
}

// The program plays it through Qt Multimedia's sound effect, which must take the file.
TEST(Chime, LoadsAsASoundEffect) {
  QSoundEffect effect;
  effect.setSource(QUrl::fromLocalFile(ybc::test::BesideProgram(QStringLiteral("Sounds/Chime.wav"))));
  // The loop waits up to 30 s for either final status, so that a load error fails on the status
  // check rather than as a timeout.
  ASSERT_TRUE(ybc::test::PumpUntil(
      [&] { return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error; },
      std::chrono::seconds(30)));
  EXPECT_EQ(effect.status(), QSoundEffect::Ready);
}

}  // namespace

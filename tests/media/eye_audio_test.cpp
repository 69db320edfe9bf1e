// Exercise/Eye.mp3: decodes to about three minutes of speech with pauses between, and the
// media player the rest screen uses plays it and reports the same length.
#include <gtest/gtest.h>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <chrono>
#include <cmath>
#include <vector>

#include "core_application.h"
#include "media_files.h"

namespace {

using namespace std::chrono_literals;

QString EyePath() { return ybc::test::BesideProgram(QStringLiteral("Exercise/Eye.mp3")); }

// Loudness of each tenth of a second of the decoded track, 0..1 of full scale.
struct DecodedTrack {
  qint64 durationMs = 0;
  std::vector<double> loudness;
};

DecodedTrack Decode(const QString& path, QString* error) {
  QAudioFormat format;
  format.setSampleFormat(QAudioFormat::Int16);
  format.setChannelCount(1);
  format.setSampleRate(22050);
  QAudioDecoder decoder;
  decoder.setAudioFormat(format);
  decoder.setSource(QUrl::fromLocalFile(path));

  DecodedTrack track;
  const qint64 windowFrames = 2205;
  double sum = 0;
  qint64 inWindow = 0, frames = 0;
  bool finished = false;
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
    const QAudioBuffer buffer = decoder.read();
    const qint16* samples = buffer.constData<qint16>();
    for (qsizetype i = 0; i < buffer.frameCount(); ++i) {
      const double value = samples[i * buffer.format().channelCount()] / 32768.0;
      sum += value * value;
      if (++inWindow == windowFrames) {
        track.loudness.push_back(std::sqrt(sum / windowFrames));
        sum = 0;
        inWindow = 0;
      }
    }
    frames += buffer.frameCount();
  });
  QObject::connect(&decoder, &QAudioDecoder::finished, [&] { finished = true; });
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error),
                   [&] { *error = decoder.errorString(); });
  decoder.start();
  ybc::test::PumpUntil([&] { return finished || !error->isEmpty(); }, 120s);
  if (!finished && error->isEmpty()) *error = QStringLiteral("decoding did not finish");
  track.durationMs = frames * 1000 / format.sampleRate();
  return track;
}

TEST(EyeAudio, IsAboutThreeMinutesOfSpeechWithPauses) {
  ASSERT_TRUE(QFileInfo(EyePath()).isFile()) << EyePath().toStdString();
  QString error;
  const DecodedTrack track = Decode(EyePath(), &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_GE(track.durationMs, 150000);
  EXPECT_LE(track.durationMs, 210000);

  // The listener works in the pauses: a good part of the track is quiet, and most is spoken.
  ASSERT_FALSE(track.loudness.empty());
  qsizetype spoken = 0;
  for (double loudness : track.loudness) spoken += loudness > 0.02 ? 1 : 0;
  const double spokenShare = double(spoken) / double(track.loudness.size());
  EXPECT_GT(spokenShare, 0.3);
  EXPECT_LT(spokenShare, 0.8);
}

TEST(EyeAudio, MediaPlayerPlaysItWithTheSameLength) {
  // Qt's GStreamer player moves only with an audio output; without a sound device it
  // plays into a null sink. Muted, so a developer's speakers stay quiet.
  QAudioOutput output;
  output.setMuted(true);
  QMediaPlayer player;
  player.setAudioOutput(&output);
  player.setSource(QUrl::fromLocalFile(EyePath()));
  player.play();
  // On a heavily loaded machine the player once took more than 30 s to start moving.
  const bool moving = ybc::test::PumpUntil(
      [&] { return (player.duration() > 0 && player.position() > 0) || player.error() != QMediaPlayer::NoError; },
      120s);
  ASSERT_EQ(player.error(), QMediaPlayer::NoError) << player.errorString().toStdString();
  ASSERT_TRUE(moving);
  EXPECT_GE(player.duration(), 150000);
  EXPECT_LE(player.duration(), 210000);
  player.stop();
}

}  // namespace

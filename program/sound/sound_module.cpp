// libYBOfficeSound.so: the program's sounds through Qt Multimedia.
#include "sound/sound_module.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace office {
namespace {

// Streams a file through QMediaPlayer. Both callbacks run from player signals connected with this
// object as context, so they stop once the track is destroyed.
class TMediaTrack final : public QObject, public ISoundTrack {
 public:
  TMediaTrack(const QString& file, std::function<void()> finished, std::function<void()> failed)
      : FFinished(std::move(finished)), FFailed(std::move(failed)) {
    FOutput.setVolume(1.0f);
    FPlayer.setAudioOutput(&FOutput);
    connect(&FPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      // Only EndOfMedia counts as finished; loading, buffering and other status changes are
      // ignored.
      if (status == QMediaPlayer::EndOfMedia && FFinished) FFinished();
    });
    connect(&FPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
      if (error != QMediaPlayer::NoError && FFailed) FFailed();
    });
    FPlayer.setSource(QUrl::fromLocalFile(file));
  }
  ~TMediaTrack() override { FPlayer.stop(); }
  TMediaTrack(const TMediaTrack&) = delete;
  TMediaTrack& operator=(const TMediaTrack&) = delete;

  void Play() override {
    // Rewinds first, so Play starts from the beginning even after the track finished or was
    // stopped partway.
    FPlayer.setPosition(0);
    FPlayer.play();
  }
  void Stop() override { FPlayer.stop(); }
  bool Playing() const override { return FPlayer.playbackState() == QMediaPlayer::PlayingState; }
  void DeleteLater() override {
    FPlayer.stop();
    // Cuts the player's signals to this object, so neither callback runs between now and the
    // deferred delete.
    FPlayer.disconnect(this);
    deleteLater();
  }

 private:
  std::function<void()> FFinished;
  std::function<void()> FFailed;
  // The player goes before its output.
  QAudioOutput FOutput;
  QMediaPlayer FPlayer;
};

// Plays short sounds through QSoundEffect; it takes no callbacks, so nothing reports its end or a
// failure.
class TEffect final : public QObject, public ISoundTrack {
 public:
  explicit TEffect(const QString& file) { FEffect.setSource(QUrl::fromLocalFile(file)); }
  TEffect(const TEffect&) = delete;
  TEffect& operator=(const TEffect&) = delete;

  void Play() override { FEffect.play(); }
  void Stop() override { FEffect.stop(); }
  bool Playing() const override { return FEffect.isPlaying(); }
  void DeleteLater() override {
    FEffect.stop();
    deleteLater();
  }

 private:
  QSoundEffect FEffect;
};

class TSoundModule final : public ISoundModule {
 public:
  // Asks Qt Multimedia on each call rather than caching, so the answer follows devices as they
  // come and go.
  bool OutputAvailable() override { return !QMediaDevices::audioOutputs().isEmpty(); }
  std::unique_ptr<ISoundTrack> OpenTrack(const QString& file, std::function<void()> finished,
                                         std::function<void()> failed) override {
    return std::make_unique<TMediaTrack>(file, std::move(finished), std::move(failed));
  }
  std::unique_ptr<ISoundTrack> OpenEffect(const QString& file) override { return std::make_unique<TEffect>(file); }
};

}  // namespace
}  // namespace office

// Single exported entry, with C linkage and default visibility so it can be looked up by its plain
// name. The function-local static module is built at the first call, and every caller gets the
// same one.
extern "C" __attribute__((visibility("default"))) office::ISoundModule* YBOfficeSoundModule() {
  static office::TSoundModule module;
  return &module;
}

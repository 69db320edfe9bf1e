#include "rest/exercise_players.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMovie>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace {

// Set while one of the player's notifications runs.
class TNotifying {
 public:
  explicit TNotifying(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
  ~TNotifying() { FFlag = FWas; }
  TNotifying(const TNotifying&) = delete;
  TNotifying& operator=(const TNotifying&) = delete;

 private:
  bool& FFlag;
  bool FWas;
};

}  // namespace

TYBCExerciseAudio::TYBCExerciseAudio() = default;

TYBCExerciseAudio::~TYBCExerciseAudio() { Close(); }

bool TYBCExerciseAudio::OutputAvailable() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool TYBCExerciseAudio::Open(const QString& file) {
  Close();
  if (!QFileInfo(file).isFile()) return false;
  FOutput = std::make_unique<QAudioOutput>();
  FOutput->setVolume(1.0f);
  FPlayer = std::make_unique<QMediaPlayer>();
  FPlayer->setAudioOutput(FOutput.get());
  FReceiver = std::make_unique<QObject>();
  QObject::connect(FPlayer.get(), &QMediaPlayer::mediaStatusChanged, FReceiver.get(),
                   [this](QMediaPlayer::MediaStatus status) {
                     if (status != QMediaPlayer::EndOfMedia || !OnFinished) return;
                     const TNotifying notifying(FNotifying);
                     OnFinished();
                   });
  QObject::connect(FPlayer.get(), &QMediaPlayer::errorOccurred, FReceiver.get(),
                   [this](QMediaPlayer::Error error, const QString&) {
                     if (error == QMediaPlayer::NoError) return;
                     const TNotifying notifying(FNotifying);
                     Close();
                     if (OnFailed) OnFailed();
                   });
  FPlayer->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  return true;
}

void TYBCExerciseAudio::Play() {
  if (FPlayer == nullptr) return;
  FPlayer->setPosition(0);
  FPlayer->play();
}

void TYBCExerciseAudio::Close() {
  if (FPlayer == nullptr) return;
  FPlayer->stop();
  if (!FNotifying) {
    FReceiver.reset();
    FPlayer.reset();
    FOutput.reset();
    return;
  }
  // Closing from inside the player's own notification: it goes once that is over, and tells
  // nothing more.
  FReceiver.release()->deleteLater();
  FPlayer.release()->deleteLater();
  FOutput.release()->deleteLater();
}

bool TYBCExerciseAudio::Playing() const {
  return FPlayer != nullptr && FPlayer->playbackState() == QMediaPlayer::PlayingState;
}

TYBCAnimationPlayer::TYBCAnimationPlayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NativeWindow, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TYBCAnimationPlayer::~TYBCAnimationPlayer() = default;

bool TYBCAnimationPlayer::SetMovie(const QString& file) {
  FMovie.reset();
  FFile.clear();
  FShown = QImage();
  update();
  if (file.isEmpty()) return true;
  auto movie = std::make_unique<QMovie>(file);
  if (!movie->isValid()) return false;
  FFile = file;
  FMovie = std::move(movie);
  QObject::connect(FMovie.get(), &QMovie::frameChanged, this, [this] {
    ScaleFrame();
    update();
  });
  FMovie->start();
  return true;
}

bool TYBCAnimationPlayer::Running() const { return FMovie != nullptr && FMovie->state() == QMovie::Running; }

QImage TYBCAnimationPlayer::CurrentFrame() const { return FMovie != nullptr ? FMovie->currentImage() : QImage(); }

QSize TYBCAnimationPlayer::FrameSize() const {
  if (FMovie == nullptr) return {};
  const QImage frame = FMovie->currentImage();
  return frame.isNull() ? FMovie->frameRect().size() : frame.size();
}

QSize TYBCAnimationPlayer::ShownSize(QSize frameSize, QSize area) {
  if (frameSize.isEmpty() || area.isEmpty()) return {};
  const double fit = std::min(double(area.width()) / frameSize.width(), double(area.height()) / frameSize.height());
  if (fit < 1) return frameSize.scaled(area, Qt::KeepAspectRatio);
  const int times = int(fit);
  return frameSize * times;
}

void TYBCAnimationPlayer::ScaleFrame() {
  const QImage frame = CurrentFrame();
  if (frame.isNull()) {
    FShown = QImage();
    return;
  }
  const QSize shown = frame.size().scaled(size(), Qt::KeepAspectRatio);
  FShown = shown == frame.size() ? frame : frame.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TYBCAnimationPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ScaleFrame();
}

void TYBCAnimationPlayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (FShown.isNull()) return;
  painter.drawImage(QPoint((width() - FShown.width()) / 2, (height() - FShown.height()) / 2), FShown);
}

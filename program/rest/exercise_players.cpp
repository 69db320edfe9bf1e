/*
 * Implements the two exercise players. TYBCExerciseAudio holds one sound-library track at a time,
 * opened with callbacks for finishing and failing. TNotifying marks the time those callbacks run,
 * so that Close can defer deleting the track that is calling. TYBCAnimationPlayer owns a QMovie,
 * scales each new frame to the widget when it arrives, and paints the stored result centred on
 * white.
 */
#include "rest/exercise_players.h"

#include <QFileInfo>
#include <QMovie>
#include <QPainter>
#include <algorithm>

#include "sound/sound_library.h"

namespace {

// Set while one of the player's notifications runs.
class TNotifying {
 public:
  // The earlier value is saved and restored on destruction, so a nested notification does not
  // clear the flag while an outer one still runs.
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

bool TYBCExerciseAudio::OutputAvailable() {
  office::ISoundModule* sound = office::SoundModule();
  return sound != nullptr && sound->OutputAvailable();
}

bool TYBCExerciseAudio::Open(const QString& file) {
  // Any open track goes first, even when the new file then fails to open.
  Close();
  office::ISoundModule* sound = office::SoundModule();
  if (!QFileInfo(file).isFile() || sound == nullptr) return false;
  FTrack = sound->OpenTrack(
      QFileInfo(file).absoluteFilePath(),
      [this] {
        if (!OnFinished) return;
        const TNotifying notifying(FNotifying);
        OnFinished();
      },
      [this] {
        const TNotifying notifying(FNotifying);
        Close();
        if (OnFailed) OnFailed();
      });
  return true;
}

void TYBCExerciseAudio::Play() {
  if (FTrack != nullptr) FTrack->Play();
}

void TYBCExerciseAudio::Close() {
  if (FTrack == nullptr) return;
  if (!FNotifying) {
    FTrack.reset();
    return;
  }
  // Closing from inside the track's own notification: it goes once that is over, and tells
  // nothing more.
  FTrack.release()->DeleteLater();
}

bool TYBCExerciseAudio::Playing() const { return FTrack != nullptr && FTrack->Playing(); }

TYBCAnimationPlayer::TYBCAnimationPlayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NativeWindow, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TYBCAnimationPlayer::~TYBCAnimationPlayer() = default;

bool TYBCAnimationPlayer::SetMovie(const QString& file) {
  // The old film, name and frame are dropped and a repaint queued first, so an empty name or an
  // invalid file leaves a plain white widget.
  FMovie.reset();
  FFile.clear();
  FShown = QImage();
  update();
  if (file.isEmpty()) return true;
  auto movie = std::make_unique<QMovie>(file);
  if (!movie->isValid()) return false;
  FFile = file;
  FMovie = std::move(movie);
  // Each frame change rescales once and schedules a paint, so paintEvent only draws the stored
  // image.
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
  // Before the first frame is decoded, currentImage is null and the movie's frame rectangle gives
  // the size instead.
  return frame.isNull() ? FMovie->frameRect().size() : frame.size();
}

QSize TYBCAnimationPlayer::ShownSize(QSize frameSize, QSize area) {
  if (frameSize.isEmpty() || area.isEmpty()) return {};
  // Example: a 100x80 frame in a 350x300 area gives fit = min(3.5, 3.75) = 3.5, truncated to 3, so
  // 300x240. In an 80x80 area fit is 0.8, so the frame is scaled down to 80x64.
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
  // The frame is scaled to the largest size that keeps its aspect and fits the widget, up as well
  // as down; an exact fit reuses the frame as it is.
  const QSize shown = frame.size().scaled(size(), Qt::KeepAspectRatio);
  FShown = shown == frame.size() ? frame : frame.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TYBCAnimationPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ScaleFrame();
}

void TYBCAnimationPlayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // WA_OpaquePaintEvent promises that every pixel is painted, so the white fill covers the whole
  // rect before the centred frame is drawn.
  painter.fillRect(rect(), Qt::white);
  if (FShown.isNull()) return;
  painter.drawImage(QPoint((width() - FShown.width()) / 2, (height() - FShown.height()) / 2), FShown);
}

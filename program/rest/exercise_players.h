// The players of the exercises on the rest screen: the eye exercise's audio track and the
// neck and hand exercises' animations.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QMovie;

namespace office {
class ISoundTrack;
}

// The eye exercise's audio, opened on demand like a media device and closed when done.
class TYBCExerciseAudio final {
 public:
  TYBCExerciseAudio();
  ~TYBCExerciseAudio();
  TYBCExerciseAudio(const TYBCExerciseAudio&) = delete;
  TYBCExerciseAudio& operator=(const TYBCExerciseAudio&) = delete;

  // Whether the desktop has a sound device: without one a track plays unheard into nothing.
  static bool OutputAvailable();

  // Opens the file for playing; false when it does not exist or the sound library cannot load.
  bool Open(const QString& file);
  bool IsOpen() const { return FTrack != nullptr; }
  // Plays from the start; OnFinished runs when it has played to its end.
  void Play();
  void Close();
  bool Playing() const;

  // The track played to its end.
  std::function<void()> OnFinished;
  // The track cannot be played (the player closes itself first).
  std::function<void()> OnFailed;

 private:
  std::unique_ptr<office::ISoundTrack> FTrack;
  bool FNotifying = false;
};

// Shows an animation in its rectangle on white, scaled to fit and centred, looping as the
// file says; each frame is scaled once, smoothly, when it comes. Not transparent; a lightweight
// widget like the rest of the window.
class TYBCAnimationPlayer final : public QWidget {
 public:
  explicit TYBCAnimationPlayer(QWidget* parent);
  ~TYBCAnimationPlayer() override;

  // Starts the animation of the file; an empty name stops and clears it. False when the file
  // is no animation this player can show.
  bool SetMovie(const QString& file);
  const QString& Movie() const { return FFile; }
  bool Running() const;
  // The frame shown now, at the film's own size; its size, empty without a film.
  QImage CurrentFrame() const;
  QSize FrameSize() const;
  // The size a film of frameSize is shown at in an area: its own size where it fits (sharp, as
  // it was drawn), scaled down to fit a smaller area, and a whole multiple where the area holds
  // two or more.
  static QSize ShownSize(QSize frameSize, QSize area);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ScaleFrame();

  QString FFile;
  std::unique_ptr<QMovie> FMovie;
  QImage FShown;  // the current frame at the size shown
};

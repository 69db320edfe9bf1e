// The chime (Sounds/Chime.wav beside the program) through Qt Multimedia.
#pragma once

#include <QString>
#include <memory>

class QSoundEffect;

namespace office {

class TChimePlayer {
 public:
  explicit TChimePlayer(QString file);
  ~TChimePlayer();
  TChimePlayer(const TChimePlayer&) = delete;
  TChimePlayer& operator=(const TChimePlayer&) = delete;

  // Plays the chime from its start; the sound is loaded on the first call. A missing file or
  // sound device plays nothing.
  void Play();

 private:
  QString FFile;
  std::unique_ptr<QSoundEffect> FEffect;
};

}  // namespace office

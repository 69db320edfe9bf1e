// The chime (Sounds/Chime.wav beside the program) through the sound library.
#pragma once

#include <QString>
#include <memory>

namespace office {

class ISoundTrack;

class TChimePlayer {
 public:
  explicit TChimePlayer(QString file);
  ~TChimePlayer();
  TChimePlayer(const TChimePlayer&) = delete;
  TChimePlayer& operator=(const TChimePlayer&) = delete;

  // Plays the chime from its start; the sound is loaded on the first call. A missing file,
  // sound device or sound library plays nothing.
  void Play();

 private:
  QString FFile;
  std::unique_ptr<ISoundTrack> FEffect;
};

}  // namespace office

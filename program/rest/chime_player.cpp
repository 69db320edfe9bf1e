#include "rest/chime_player.h"

#include "sound/sound_library.h"

namespace office {

TChimePlayer::TChimePlayer(QString file) : FFile(std::move(file)) {}

TChimePlayer::~TChimePlayer() = default;

void TChimePlayer::Play() {
  if (!FEffect) {
    ISoundModule* sound = SoundModule();
    if (sound == nullptr) return;
    FEffect = sound->OpenEffect(FFile);
  }
  // A chime still loading plays once it is loaded.
  FEffect->Play();
}

}  // namespace office

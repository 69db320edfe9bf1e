#include "rest/chime_player.h"

#include <QSoundEffect>
#include <QUrl>

namespace office {

TChimePlayer::TChimePlayer(QString file) : FFile(std::move(file)) {}

TChimePlayer::~TChimePlayer() = default;

void TChimePlayer::Play() {
  if (!FEffect) {
    FEffect = std::make_unique<QSoundEffect>();
    FEffect->setSource(QUrl::fromLocalFile(FFile));
  }
  // A chime still loading plays once it is loaded.
  FEffect->play();
}

}  // namespace office

// Loads the sound library (sound/sound_module.h) from beside the program at its first use.
#pragma once

#include "sound/sound_module.h"

namespace office {

// The sound module of this process, loaded at the first call and kept for the rest of the run:
// Qt Multimedia's back ends are not made to be unloaded. nullptr when the library cannot be
// loaded, which is said once on standard error. The thread of the event loop only.
ISoundModule* SoundModule();

}  // namespace office

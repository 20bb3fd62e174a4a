/*
 * Keeps the latest registered closer and runs it once on request.
 */
#include "framework/ExitHooks.h"

namespace camduel::framework {

namespace {
SoundSystemCloser soundSystemCloser = nullptr;
}

void setSoundSystemCloser(SoundSystemCloser closer) { soundSystemCloser = closer; }

bool closeSoundSystemIfStarted() {
    SoundSystemCloser closer = soundSystemCloser;
    if (closer == nullptr) return false;
    // Cleared before the call, so a close requested from inside closer returns false.
    soundSystemCloser = nullptr;
    closer();
    return true;
}

}  // namespace camduel::framework

#pragma once

namespace camduel::framework {

// The sound layer registers how to close its system when it starts it, so the
// frame's exit handler can close it before the application object is deleted
// without the frame depending on the sound layer. Passing nullptr clears the
// registration.
using SoundSystemCloser = void (*)();
void setSoundSystemCloser(SoundSystemCloser closer);

// Closes the sound system if one was registered, then clears the
// registration. Returns whether a system was closed.
bool closeSoundSystemIfStarted();

}  // namespace camduel::framework

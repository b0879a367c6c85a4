#pragma once
// SDL_mixer's calls, reached through a table. On the desktop SDL_mixer is
// loaded the first time a sound device is opened: with its codecs it brings
// some twenty libraries (GLib, JACK, FluidSynth, FLAC, Opus...) that cost a
// few milliseconds of every launch, and a run that never opens a device (a
// headless check, the run verifier) does not need them. The web build links
// it as before.
#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
    decltype(&Mix_Init) init;
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_VolumeMusic) volumeMusic;
    decltype(&Mix_LoadWAV) loadWav;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_LoadMUS) loadMusic;
    decltype(&Mix_FreeMusic) freeMusic;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_Playing) playing;
    decltype(&Mix_GetChunk) getChunk;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
    decltype(&Mix_SetPanning) setPanning;
    decltype(&Mix_PlayMusic) playMusic;
    decltype(&Mix_HaltMusic) haltMusic;
    decltype(&Mix_PauseMusic) pauseMusic;
    decltype(&Mix_ResumeMusic) resumeMusic;
    decltype(&Mix_PlayingMusic) playingMusic;
};

// The table, loaded once; null with the reason when SDL_mixer cannot be
// loaded (the game then plays on without sound, as without a device).
const MixerLibrary* mixerLibrary(std::string& reason);

} // namespace engine

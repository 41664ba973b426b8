#pragma once
#include <SDL.h>

#include "AudioMixer.h"
#include "audio/AudioOutput.h"

// The sound card, through SDL: the sources' clips mixed on SDL's audio thread. Only the window makes one.
class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    // False, logged, when there is no sound device; the game then stays silent.
    bool Open();
    void Close();

    void Started(const AudioPlayback &playback) override;
    void Stopped(int playbackId) override;
    void VolumeChanged(int playbackId, float volume) override;
    void SetMasterVolume(float volume);

private:
    static void Fill(void *self, Uint8 *stream, int bytes);
    SDL_AudioDeviceID device = 0;
    AudioMixer mixer;
    float master = -1.0f;
    // The sound library's own error printing, turned off while the device is open (see Open).
    void *alsa = nullptr;
    void QuietAlsa();
    void RestoreAlsa();
};

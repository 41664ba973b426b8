#include "SdlAudioOutput.h"

#include <string>

#include "engine/Log.h"

namespace {
constexpr int sampleRate = 44100;
}

SdlAudioOutput::SdlAudioOutput() : mixer(sampleRate) {}

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::Open() {
    if (device)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Fill;
    want.userdata = this;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        Log::Warning(std::string("No sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (!device)
        return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Fill(void *self, Uint8 *stream, int bytes) {
    static_cast<SdlAudioOutput *>(self)->mixer.Mix(reinterpret_cast<float *>(stream),
                                                   bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioOutput::Started(const AudioPlayback &playback) {
    if (!device)
        return;
    SDL_LockAudioDevice(device);
    mixer.Start(playback);
    SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::Stopped(int playbackId) {
    if (!device)
        return;
    SDL_LockAudioDevice(device);
    mixer.Stop(playbackId);
    SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::VolumeChanged(int playbackId, float volume) {
    if (!device)
        return;
    SDL_LockAudioDevice(device);
    mixer.SetVolume(playbackId, volume);
    SDL_UnlockAudioDevice(device);
}

void SdlAudioOutput::SetMasterVolume(float volume) {
    if (!device || volume == master)
        return;
    master = volume;
    SDL_LockAudioDevice(device);
    mixer.SetMasterVolume(volume);
    SDL_UnlockAudioDevice(device);
}

#include "SdlAudioOutput.h"

#include <dlfcn.h>
#include <string>

#include "engine/Log.h"

namespace {
constexpr int sampleRate = 44100;

using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int err, const char *fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

AlsaSetErrorHandler SetErrorHandler(void *library) {
    return library ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}
} // namespace

// ALSA writes every error straight to the standard error through its own handler: without a sound card
// that is a dozen lines on each open, before SDL reports the one failure that matters. SDL loads the
// library by itself, so the handler goes in through the same shared object, loaded here first and kept
// loaded while the output is open.
void SdlAudioOutput::QuietAlsa() {
    if (alsa)
        return;
    alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (AlsaSetErrorHandler set = SetErrorHandler(alsa))
        set(&IgnoreAlsaError);
}

void SdlAudioOutput::RestoreAlsa() {
    if (!alsa)
        return;
    if (AlsaSetErrorHandler set = SetErrorHandler(alsa))
        set(nullptr);
    dlclose(alsa);
    alsa = nullptr;
}

SdlAudioOutput::SdlAudioOutput() : mixer(sampleRate) {}

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::Open() {
    if (device)
        return true;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: ") + SDL_GetError());
        RestoreAlsa();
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
        RestoreAlsa();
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
    RestoreAlsa();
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

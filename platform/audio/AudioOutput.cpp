/*
 * Keeps one process-wide output pointer that is never null, starting with the silent output.
 */
#include "audio/AudioOutput.h"

namespace {
SilentAudioOutput silent;
AudioOutput *output = &silent;
} // namespace

AudioOutput &AudioOutput::Current() {
    return *output;
}

void AudioOutput::Set(AudioOutput *o) {
    output = o ? o : &silent;
}

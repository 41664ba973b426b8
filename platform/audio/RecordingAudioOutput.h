#pragma once
#include <string>
#include <vector>

#include "audio/AudioOutput.h"

// An output that remembers what the sources played instead of sounding it: every clip started, in order,
// and which of them are still sounding. While it lives it is the current output; it puts the silent one
// back when it goes. Tests read what a scene played from it.
class RecordingAudioOutput : public AudioOutput {
public:
    struct Entry {
        int id = 0;
        AudioClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
        bool stopped = false;
    };

    RecordingAudioOutput();
    ~RecordingAudioOutput() override;
    RecordingAudioOutput(const RecordingAudioOutput &) = delete;
    RecordingAudioOutput &operator=(const RecordingAudioOutput &) = delete;

    void Started(const AudioPlayback &playback) override;
    void Stopped(int playbackId) override;
    void VolumeChanged(int playbackId, float volume) override;

    const std::vector<Entry> &Played() const { return played; }
    // How many times a clip of this name was started.
    int Count(const std::string &clipName) const;
    // How many started clips have a name beginning with prefix.
    int CountStartingWith(const std::string &prefix) const;
    // The names of the clips started, in order.
    std::vector<std::string> Names() const;
    // Playbacks started and not stopped yet.
    int Sounding() const;
    void Clear() { played.clear(); }

private:
    Entry *Find(int id);
    std::vector<Entry> played;
};

/*
 * Records playbacks as entries in the order they start, and finds an entry by id when its playback
 * stops or changes volume. Entries stay after a stop, so counts and names cover everything started
 * since the last Clear.
 */
#include "audio/RecordingAudioOutput.h"

#include <algorithm>

RecordingAudioOutput::RecordingAudioOutput() {
    AudioOutput::Set(this);
}

RecordingAudioOutput::~RecordingAudioOutput() {
    // Steps down only while still current; otherwise an output installed later would be thrown
    // out.
    if (&AudioOutput::Current() == this)
        AudioOutput::Set(nullptr);
}

// The pointer holds until the next Started or Clear changes the vector. It is null for a playback
// begun before this output was installed or since cleared, and callers ignore those.
RecordingAudioOutput::Entry *RecordingAudioOutput::Find(int id) {
    auto it = std::find_if(played.begin(), played.end(), [id](const Entry &e) { return e.id == id; });
    return it == played.end() ? nullptr : &*it;
}

void RecordingAudioOutput::Started(const AudioPlayback &playback) {
    played.push_back({playback.id, playback.clip, playback.volume, playback.loop, false});
}

void RecordingAudioOutput::Stopped(int playbackId) {
    if (Entry *e = Find(playbackId))
        e->stopped = true;
}

void RecordingAudioOutput::VolumeChanged(int playbackId, float volume) {
    if (Entry *e = Find(playbackId))
        e->volume = volume;
}

int RecordingAudioOutput::Count(const std::string &clipName) const {
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const Entry &e) { return e.clip && e.clip->name == clipName; }));
}

int RecordingAudioOutput::CountStartingWith(const std::string &prefix) const {
    return static_cast<int>(std::count_if(played.begin(), played.end(), [&](const Entry &e) {
        // A name shorter than the prefix does not match; an empty prefix matches every entry that
        // has a clip.
        return e.clip && e.clip->name.compare(0, prefix.size(), prefix) == 0;
    }));
}

std::vector<std::string> RecordingAudioOutput::Names() const {
    std::vector<std::string> out;
    // A missing clip gives an empty name, so indices still match Played.
    for (const Entry &e : played)
        out.push_back(e.clip ? e.clip->name : "");
    return out;
}

int RecordingAudioOutput::Sounding() const {
    return static_cast<int>(std::count_if(played.begin(), played.end(), [](const Entry &e) { return !e.stopped; }));
}

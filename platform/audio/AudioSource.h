#pragma once
#include <vector>

#include "audio/AudioClip.h"
#include "engine/Component.h"

// Plays clips on the game's unscaled clock: isPlaying ends when the clip's length (over pitch) has
// passed, whether or not anything is heard (headless runs are silent). Play restarts the source's
// own clip; PlayOneShot layers a clip over it. isPlaying covers both.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float pitch = 1.0f;

    float volume() const { return vol; }
    void SetVolume(float v);
    bool mute() const { return muted; }
    void SetMute(bool m);

    void Play();
    void PlayOneShot(const AudioClipPtr &oneShot, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;
    // Seconds into the source's own clip; 0 when it is not playing.
    float time() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    struct Voice {
        int id;
        AudioClipPtr clip;
        double start;
        float scale;
        bool loop;
        bool main;
    };
    bool Ended(const Voice &v, double now) const;
    float VoiceVolume(const Voice &v) const { return muted ? 0.0f : vol * v.scale; }
    void Start(const AudioClipPtr &c, float scale, bool looping, bool main);
    std::vector<Voice> voices;
    float vol = 1.0f;
    bool muted = false;
};

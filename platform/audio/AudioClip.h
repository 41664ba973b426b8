#pragma once
#include <memory>
#include <string>
#include <vector>

enum class Waveform { Sine, Square, Triangle, Noise };

// How to synthesise a clip: a tone sliding from frequency to endFrequency (0: no slide), shaped by a
// linear attack and release, at volume (0..1).
struct ToneDescription {
    float frequency = 440.0f;
    float endFrequency = 0.0f;
    float seconds = 0.2f;
    float volume = 0.5f;
    float attack = 0.01f;
    float release = 0.05f;
    Waveform waveform = Waveform::Sine;
};

// A sound: mono float PCM samples in [-1, 1] at sampleRate. Kept so that an output can play them.
class AudioClip {
public:
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }

    static std::shared_ptr<const AudioClip> Tone(const std::string &name, const ToneDescription &tone,
                                                 int sampleRate = 44100);
    static std::shared_ptr<const AudioClip> Silence(const std::string &name, float seconds, int sampleRate = 44100);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

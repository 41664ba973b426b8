#include <gtest/gtest.h>

#include "audio/AudioListener.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "engine/EngineContext.h"

namespace {
struct RecordingOutput : AudioOutput {
    std::vector<AudioPlayback> started;
    std::vector<int> stopped;
    void Started(const AudioPlayback &p) override { started.push_back(p); }
    void Stopped(int id) override { stopped.push_back(id); }
    void VolumeChanged(int, float) override {}
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() { AudioOutput::Set(&output); }
    ~AudioTest() override {
        AudioOutput::Set(nullptr);
        AudioListener::volume = 1.0f;
    }
    EngineContext ctx;
    RecordingOutput output;
};
} // namespace

TEST_F(AudioTest, IsPlayingEndsAfterTheClipLength) {
    AudioSource *src = GameObject::Create("sound")->AddComponent<AudioSource>();
    src->clip = AudioClip::Tone("beep", {880.0f, 0.0f, 0.5f});
    src->SetVolume(0.7f);
    Engine::RunFrames(1);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(output.started.size(), 1u);
    EXPECT_EQ(output.started[0].clip->name, "beep");
    EXPECT_FLOAT_EQ(output.started[0].volume, 0.7f);
    Engine::RunFor(0.4f);
    EXPECT_TRUE(src->isPlaying());
    Engine::RunFor(0.15f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(output.stopped, std::vector<int>{output.started[0].id});
}

TEST_F(AudioTest, OneShotsLayerAndLoopsPlayUntilStopped) {
    AudioSource *src = GameObject::Create("sound")->AddComponent<AudioSource>();
    src->SetMute(true);
    src->PlayOneShot(AudioClip::Silence("tick", 0.1f), 0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(output.started.back().volume, 0.0f); // muted, yet on the clock
    Engine::RunFor(0.2f);
    EXPECT_FALSE(src->isPlaying());

    src->clip = AudioClip::Silence("engine", 0.1f);
    src->loop = true;
    src->Play();
    Engine::RunFor(1.0f);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    LogCapture log;
    src->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(AudioTest, TonesKeepTheirSamples) {
    auto clip = AudioClip::Tone("t", {440.0f, 0.0f, 0.25f, 0.5f, 0.0f, 0.0f, Waveform::Square}, 8000);
    EXPECT_EQ(clip->samples.size(), 2000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    float peak = 0.0f;
    for (float s : clip->samples)
        peak = std::max(peak, std::abs(s));
    EXPECT_FLOAT_EQ(peak, 0.5f);
    EXPECT_TRUE(AudioClip::Tone("bad", {440.0f, 0.0f, NAN})->samples.empty());
}

/*
 * Checks what an AudioSource reports to the current AudioOutput and how long it counts as playing.
 * Time moves when a test runs engine frames, so clip ends are reached by Engine::RunFor and not by
 * waiting. The current output is static state: the fixture installs its own and takes it away
 * again, and the last test does the same through the lifetime of a RecordingAudioOutput. Generated
 * clips are also checked for their sample data.
 */
#include <gtest/gtest.h>

#include "audio/AudioListener.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "audio/RecordingAudioOutput.h"
#include "engine/EngineContext.h"

namespace {
// Keeps starts and stops in call order, so a stop can be matched to its start by id. Volume
// changes are dropped: a volume read here is the one at the start.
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
        // Members are destroyed after this body, output before ctx. Without the reset, a source
        // reporting while ctx goes down would reach a destroyed output.
        AudioOutput::Set(nullptr);
        // The listener volume is static too and would carry over into the next test.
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
    // 0.4 + 0.15 = 0.55 s, just past the 0.5 s clip.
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
    // Ten times the 0.1 s clip, so it would have ended long ago without the loop.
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
    // 0.25 s at 8000 samples per second gives 2000 samples.
    EXPECT_EQ(clip->samples.size(), 2000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    float peak = 0.0f;
    for (float s : clip->samples)
        peak = std::max(peak, std::abs(s));
    EXPECT_FLOAT_EQ(peak, 0.5f);
    // A length that is not a number still yields a clip, but one without samples.
    EXPECT_TRUE(AudioClip::Tone("bad", {440.0f, 0.0f, NAN})->samples.empty());
}

// The recording output is the current one while it lives, keeps every start in order with its volume and
// whether it has stopped, and hands the silent output back when it goes.
TEST(RecordingOutput, RecordsWhatSourcesPlayWhileItLives) {
    EngineContext ctx;
    AudioSource *src = GameObject::Create("source")->AddComponent<AudioSource>();
    AudioClipPtr shot = AudioClip::Tone("shot 0", {300.0f, 0.0f, 0.2f});
    AudioClipPtr boom = AudioClip::Tone("boom", {80.0f, 0.0f, 0.5f});
    Engine::RunFrames(1);
    {
        RecordingAudioOutput recording;
        EXPECT_EQ(&AudioOutput::Current(), &recording);
        src->clip = shot;
        src->SetVolume(0.5f);
        src->Play();
        src->PlayOneShot(boom, 0.8f);
        src->PlayOneShot(boom);
        EXPECT_EQ(recording.Names(), (std::vector<std::string>{"shot 0", "boom", "boom"}));
        EXPECT_EQ(recording.Count("boom"), 2);
        EXPECT_EQ(recording.Count("shot"), 0) << "whole names";
        EXPECT_EQ(recording.CountStartingWith("shot"), 1);
        // The source's volume times the scale of the shot: 0.5 * 0.8 = 0.4.
        EXPECT_FLOAT_EQ(recording.Played()[1].volume, 0.4f);
        EXPECT_EQ(recording.Sounding(), 3);
        Engine::RunFor(0.3f);
        // After 0.3 s the 0.2 s shot is over, while both 0.5 s booms go on.
        EXPECT_EQ(recording.Sounding(), 2) << "the shot has ended";
        src->SetMute(true);
        // Muting changes the entry of a sound that has already started.
        EXPECT_FLOAT_EQ(recording.Played()[2].volume, 0.0f);
        src->Stop();
        EXPECT_EQ(recording.Sounding(), 0);
        recording.Clear();
        EXPECT_TRUE(recording.Played().empty());
    }
    EXPECT_NE(dynamic_cast<SilentAudioOutput *>(&AudioOutput::Current()), nullptr);
}

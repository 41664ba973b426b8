/*
 * Checks AudioMixer's output frame by frame, using clips of one constant value so that each
 * expected level is simple arithmetic. The helpers build a playback and pull frames; pulling
 * frames moves the voices on, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/AudioMixer.h"

namespace {
AudioPlayback Constant(int id, float value, int samples, float volume = 1.0f, bool loop = false) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 100;
    clip->samples.assign(samples, value);
    return {id, clip, volume, 1.0f, loop};
}

std::vector<float> Mix(AudioMixer &m, int frames) {
    std::vector<float> out(frames);
    m.Mix(out.data(), frames);
    return out;
}
} // namespace

TEST(AudioMixer, AddsVoicesUnderTheirVolumesAndTheMaster) {
    AudioMixer m(100);
    // Voice 1 gives 0.5 * 0.5 = 0.25 and voice 2 gives 0.2, together 0.45. Halving the master
    // gives 0.225, and with voice 2 silenced 0.25 * 0.5 = 0.125 is left.
    m.Start(Constant(1, 0.5f, 10, 0.5f));
    m.Start(Constant(2, 0.2f, 10));
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.45f);
    m.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.225f);
    m.SetVolume(2, 0.0f);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.125f);
    m.Stop(1);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.0f);
    // Two full voices add up to 2, so the expected 1 shows that the sum is clamped as well as the
    // master volume.
    m.Start(Constant(3, 1.0f, 10));
    m.Start(Constant(4, 1.0f, 10));
    m.SetMasterVolume(7.0f); // held to 1
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 1.0f);
}

TEST(AudioMixer, ClipsEndLoopOrRunAtTheirPitch) {
    AudioMixer m(100);
    m.Start(Constant(1, 1.0f, 4));
    auto out = Mix(m, 6);
    EXPECT_EQ(out, (std::vector<float>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(m.playingCount(), 0);

    m.Start(Constant(2, 1.0f, 4, 1.0f, true));
    // Nine frames pass the end of the four-sample clip twice, so a gap at the wrap would show as a
    // zero.
    out = Mix(m, 9);
    EXPECT_EQ(out, std::vector<float>(9, 1.0f));
    EXPECT_EQ(m.playingCount(), 1);
    m.Stop(2);

    // Twice the pitch, or a clip at twice the output's rate, runs in half the frames.
    AudioPlayback fast = Constant(3, 1.0f, 4);
    fast.pitch = 2.0f;
    m.Start(fast);
    EXPECT_EQ(Mix(m, 4), (std::vector<float>{1, 1, 0, 0}));
    AudioMixer half(50);
    half.Start(Constant(4, 1.0f, 4));
    EXPECT_EQ(Mix(half, 4), (std::vector<float>{1, 1, 0, 0}));
}

TEST(AudioMixer, UnplayableClipsAreIgnored) {
    AudioMixer m(100);
    m.Start({1, nullptr, 1.0f, 1.0f, false});
    AudioPlayback empty = Constant(2, 1.0f, 0);
    m.Start(empty);
    AudioPlayback still = Constant(3, 1.0f, 4);
    still.pitch = 0.0f;
    m.Start(still);
    // A NaN volume does not refuse the clip: it still counts as playing, but must add silence and
    // not spread NaN through the sum.
    AudioPlayback noisy = Constant(4, 1.0f, 4, std::nanf(""));
    m.Start(noisy);
    EXPECT_EQ(m.playingCount(), 1);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.0f);
}

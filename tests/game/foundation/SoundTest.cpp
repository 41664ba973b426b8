/*
 * Drives the UI sound player, the button that uses it and the battle sound registry through real
 * engine time, and judges them by what sources play, what the log says and which copy holds the
 * static instance. The UI tests share a player made in SetUp and address it with "clip,source"
 * codes. Object removal and animator changes are checked only after frames have run, so the frame
 * calls between steps are part of each test. Durations decide whether a source is still busy,
 * which makes the clip lengths and waits belong together.
 */
#include <gtest/gtest.h>

#include "audio/AudioListener.h"
#include "audio/AudioSource.h"
#include "engine/EngineContext.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/btnAnimation.h"
#include "game/scenes/FoundationScenes.h"
#include "ui/Animator.h"

namespace {
class UiSounds : public testing::Test {
protected:
    void SetUp() override { player = CreateSoundManagerUI(); }
    // The volume is static and not part of the fixture. Restoring it here keeps the muted test's 0
    // from reaching a later test, even when that test stops early.
    void TearDown() override { AudioListener::volume = 1.0f; }
    AudioSource *Source(int i) const { return player->AudioSourceArray.AudioSourceUI[i].get(); }
    // Rebuilds the player's log line letter for letter, colour tag included, so a change to that
    // wording must be made here as well.
    static std::string Line(const std::string &clip, const std::string &source) {
        return "<color=#FF9A3EFF>------- Sound Clip " + clip + " AudioSource Clip " + source + "</color>";
    }
    EngineContext ctx;
    SoundManagerUI *player = nullptr;
};
} // namespace

TEST_F(UiSounds, CodesPlayTheirClipOnTheirSourceAndSaySo) {
    ASSERT_EQ(SoundManagerUI::instance, player);
    // Code "22,0" is used below, and index 22 needs at least 23 clips. ASSERT stops the test
    // before Source() could index past the end.
    ASSERT_GE(player->AudioClipArray.AudioClipUI.size(), 23u);
    ASSERT_GE(player->AudioSourceArray.AudioSourceUI.size(), 2u);
    LogCapture log;
    player->PlayAudioEvent("13,0");
    EXPECT_TRUE(log.Contains(Line("ui success", "UI source 0")));
    EXPECT_TRUE(Source(0)->isPlaying());
    EXPECT_FALSE(Source(1)->isPlaying());
    player->PlayAudioEvent("1,1");
    EXPECT_TRUE(log.Contains(Line("ui battle reward", "UI source 1")));
    EXPECT_TRUE(Source(1)->isPlaying());
    // The pair of the last code stays readable in auParametr, while ctn is back at 0, ready for
    // the next code.
    EXPECT_EQ(player->auParametr, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(player->ctn, 0);
}

// The first clip runs from 0 to 0.12 s, the second from 0.05 to 0.10 s. At 0.11 s only the first
// can keep the source busy, and at 0.14 s both are over. Changing a clip length or a wait breaks
// this reasoning unless the others are adjusted too.
TEST_F(UiSounds, OneShotsOnOneSourceOverlap) {
    player->PlayAudioEvent("22,0"); // 0.12 s
    Engine::RunFor(0.05f);
    player->PlayAudioEvent("11,0"); // 0.05 s, over the first
    Engine::RunFor(0.06f);
    EXPECT_TRUE(Source(0)->isPlaying()) << "the second did not cut the first short";
    Engine::RunFor(0.03f);
    EXPECT_FALSE(Source(0)->isPlaying());
}

TEST_F(UiSounds, AMutedListenerStillPlaysAndLogs) {
    AudioListener::volume = 0.0f;
    LogCapture log;
    player->PlayAudioEvent("0,0");
    EXPECT_TRUE(log.Contains(Line("ui select", "UI source 0")));
    EXPECT_TRUE(Source(0)->isPlaying());
}

TEST_F(UiSounds, CodesOutsideTheArraysPlayNothing) {
    // Covers pairs with an index just past either array, negative indexes, and texts that are no
    // pair. Each must log exactly one error and leave both sources silent.
    for (const char *code : {"23,0", "0,2", "-1,0", "0,-1", "1,2,3", "x", ""}) {
        LogCapture log;
        player->PlayAudioEvent(code);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << code;
        EXPECT_FALSE(Source(0)->isPlaying() || Source(1)->isPlaying()) << code;
        EXPECT_EQ(player->ctn, 0) << code;
    }
    player->PlayAudioEvent("13,0"); // a bad code leaves nothing behind for the next one
    EXPECT_TRUE(Source(0)->isPlaying());
}

TEST_F(UiSounds, TheNextScenesPlayerTakesOver) {
    Object::Destroy(player->gameObject());
    // The instance is expected to be cleared once this frame has run, which lets the next player
    // claim it.
    Engine::RunFrames(1);
    EXPECT_EQ(SoundManagerUI::instance, nullptr);
    SoundManagerUI *next = CreateSoundManagerUI();
    EXPECT_EQ(SoundManagerUI::instance, next);
}

TEST_F(UiSounds, AButtonPressAnimatesAndClicksWhenLocked) {
    GameObject *go = GameObject::Create("button");
    Animator *animator = go->AddComponent<Animator>();
    animator->AddState(AnimationClip("normal", 0.1f));
    animator->AddState(AnimationClip("pressed", 0.1f));
    auto *press = go->AddComponent<btnAnimation>();
    // The animator and the start time are set by hand, and the two state names must match those
    // the handlers ask for.
    press->m_animator_btn = animator;
    press->m_normalized_time_animation = 0.0f;
    // Both passes must animate; only the locked one may log the button sound. ExitHandler brings
    // the state back to "normal", so the second pass starts from the same place as the first.
    for (bool locked : {false, true}) {
        press->m_lock = locked;
        LogCapture log;
        press->EnterHandler();
        Engine::RunFrames(1);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("pressed"));
        EXPECT_EQ(log.Contains(Line("ui button", "UI source 0")), locked);
        press->ExitHandler();
        Engine::RunFrames(1);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("normal"));
    }
    // In a scene without a UI sound player the press still animates.
    Object::Destroy(player->gameObject());
    Engine::RunFrames(1);
    LogCapture log;
    // The loop left m_lock true, so this press still asks for a sound. With no player there it
    // must give one warning.
    press->EnterHandler();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(BattleSounds, TheRegistryKeepsTheFirstCopyAndFillsEverySet) {
    EngineContext ctx;
    SoundManager *first = CreateSoundManager();
    CreateSoundManager();
    // The second copy is counted out only after this frame. The surviving instance must be the one
    // created first.
    Engine::RunFrames(1);
    EXPECT_EQ(SoundManager::instance, first);
    EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
    for (const auto *set : {&first->PaperBulletShot, &first->RocketBulletExplosion, &first->LaserPencilFall})
        EXPECT_FALSE(set->empty());
    EXPECT_NE(first->gameWIN, nullptr);
}

// Made while its scene is built (as the boot scene makes it), the registry learns only afterwards that it is
// the one that stays; it still has every clip, so the round clock and the battle have something to play.
TEST(BattleSounds, TheRegistryBuiltWithItsSceneHasEveryClip) {
    EngineContext ctx;
    SceneManager::RegisterScene("sounds", [] { CreateSoundManager(); });
    SceneManager::LoadScene("sounds");
    // Frames must pass after loading before the instance is read, because the scene's objects are
    // built by the registered function.
    Engine::RunFrames(2);
    SoundManager *sounds = SoundManager::instance;
    ASSERT_NE(sounds, nullptr);
    for (const SoundManager::ClipSet *set : {&sounds->PaperBulletShot,
                                             &sounds->PaperBulletImpact,
                                             &sounds->RealBulletShot,
                                             &sounds->RealBulletImpact,
                                             &sounds->LaserBulletShot,
                                             &sounds->LaserBulletImpact,
                                             &sounds->ElectroBulletShot,
                                             &sounds->GrenadeBulletShot,
                                             &sounds->GrenadeBulletImpact,
                                             &sounds->GrenadeBulletExplosion,
                                             &sounds->RocketBulletShot,
                                             &sounds->RocketBulletExplosion,
                                             &sounds->MoveTankLight,
                                             &sounds->MoveTankMedium,
                                             &sounds->MoveTankHeavy,
                                             &sounds->PenDraw,
                                             &sounds->PenFall,
                                             &sounds->PencilDraw,
                                             &sounds->PencilFall,
                                             &sounds->LaserPencilDraw,
                                             &sounds->LaserPencilFall})
        EXPECT_FALSE(set->empty());
    for (const AudioClipPtr *clip :
         {&sounds->tankDestroy, &sounds->BuffFire, &sounds->BuffFreeze, &sounds->BuffImpulse, &sounds->timer,
          &sounds->timerUp, &sounds->gameWIN, &sounds->gameLOSE, &sounds->pickUpDroppedObj, &sounds->landingDroppedObj})
        EXPECT_NE(*clip, nullptr);
}

// The checks hold whichever entry is drawn: the played clip must be at the front, and the set must
// still contain the same four clips in some order.
TEST(BattleSounds, ASetPlaysARandomEntryAndMovesItToTheFront) {
    EngineContext ctx(7);
    AudioSource *source = GameObject::Create("tank")->AddComponent<AudioSource>();
    SoundManager::ClipSet set;
    for (int i = 0; i < 4; ++i)
        set.push_back(AudioClip::Silence("clip " + std::to_string(i), 0.1f, 1000));
    SoundManager::ClipSet before = set;
    ASSERT_TRUE(SoundManager::PlayRandom(*source, set));
    EXPECT_EQ(set[0], source->clip);
    EXPECT_TRUE(std::is_permutation(set.begin(), set.end(), before.begin()));
    EXPECT_FALSE(SoundManager::PlayRandom(*source, set)) << "a playing source is left alone";
    // The clips last 0.1 s, so 0.2 s surely frees the source. PlayFirst then plays the front entry
    // without reordering the set.
    Engine::RunFor(0.2f);
    EXPECT_TRUE(SoundManager::PlayFirst(*source, set));
    EXPECT_EQ(source->clip, set[0]);
    // Waits again so that the refusals below can come only from the empty set and not from a busy
    // source.
    Engine::RunFor(0.2f);
    SoundManager::ClipSet empty;
    LogCapture log;
    EXPECT_FALSE(SoundManager::PlayRandom(*source, empty));
    EXPECT_FALSE(SoundManager::PlayFirst(*source, empty));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

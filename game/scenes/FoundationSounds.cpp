// The game's sounds, synthesised once per process: the menus' clips by UI sound code and the
// battle's sets.
#include <array>

#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/scenes/FoundationScenes.h"

namespace {
// Both tables below are rendered at this one rate, so a 0.05-second click comes to about 1102
// samples.
constexpr int SampleRate = 22050;

// Packs the arguments into a ToneDescription and lets AudioClip::Tone render it. An endFrequency
// of 0 is handed on as it is, not replaced by the start frequency. No caller here passes a volume,
// so these clips share the default of 0.5.
AudioClipPtr Tone(const std::string &name, float frequency, float endFrequency, float seconds,
                  Waveform waveform = Waveform::Sine, float volume = 0.5f) {
    ToneDescription tone;
    tone.frequency = frequency;
    tone.endFrequency = endFrequency;
    tone.seconds = seconds;
    tone.waveform = waveform;
    tone.volume = volume;
    return AudioClip::Tone(name, tone, SampleRate);
}

// By the first number of a UI sound code; the unused places keep a soft click.
const std::vector<AudioClipPtr> &UiClips() {
    // The lambda runs on the first call and the static keeps its result, so later calls return the
    // same vector and the same clips without synthesising again.
    static const std::vector<AudioClipPtr> clips = [] {
        struct Entry {
            const char *name;
            float from, to, seconds;
            Waveform wave;
        };
        // A row's position is its code, and the name only labels the clip: "button" answers to 11
        // because eleven rows stand before it. Inserting or removing a row shifts every later
        // code. The size must match the rows too, since a missing row would be zero-filled and its
        // null name cannot be joined to a string below.
        const std::array<Entry, 23> entries{{
            {"select", 660, 0, 0.08f, Waveform::Sine},
            {"battle reward", 520, 1040, 0.6f, Waveform::Triangle},
            {"broken gun", 220, 110, 0.4f, Waveform::Square},
            {"failure", 180, 120, 0.3f, Waveform::Square},
            {"equip", 440, 880, 0.15f, Waveform::Triangle},
            {"collection", 780, 1560, 0.5f, Waveform::Sine},
            {"level reward", 392, 1175, 0.8f, Waveform::Triangle},
            {"click 7", 700, 0, 0.05f, Waveform::Sine},
            {"click 8", 700, 0, 0.05f, Waveform::Sine},
            {"click 9", 700, 0, 0.05f, Waveform::Sine},
            {"tutorial popup", 880, 660, 0.2f, Waveform::Sine},
            {"button", 1000, 0, 0.05f, Waveform::Square},
            {"scroll", 300, 500, 0.1f, Waveform::Noise},
            {"success", 523, 1046, 0.35f, Waveform::Triangle},
            {"click 14", 700, 0, 0.05f, Waveform::Sine},
            {"premium", 660, 1320, 0.7f, Waveform::Triangle},
            {"click 16", 700, 0, 0.05f, Waveform::Sine},
            {"click 17", 700, 0, 0.05f, Waveform::Sine},
            {"result window", 440, 660, 0.3f, Waveform::Sine},
            {"new gun", 330, 990, 0.5f, Waveform::Triangle},
            {"upgrade done", 587, 1174, 0.45f, Waveform::Sine},
            {"click 21", 700, 0, 0.05f, Waveform::Sine},
            {"roulette", 900, 600, 0.12f, Waveform::Square},
        }};
        std::vector<AudioClipPtr> out;
        for (const Entry &e : entries)
            out.push_back(Tone(std::string("ui ") + e.name, e.from, e.to, e.seconds, e.wave));
        return out;
    }();
    return clips;
}

// variants clips of one sound, each a little lower than the one before.
SoundManager::ClipSet Set(const std::string &name, int variants, float frequency, float endFrequency, float seconds,
                          Waveform waveform) {
    SoundManager::ClipSet set;
    for (int i = 0; i < variants; ++i) {
        // The factor falls by 0.06 per variant: for "paper shot", 500 to 300 becomes 470 to 282
        // and then 440 to 264. It turns negative at i = 17, so a set must stay at 17 variants or
        // fewer.
        float shift = 1.0f - 0.06f * i;
        // Both ends take the same factor, so the sweep keeps its ratio and an end frequency of 0
        // stays 0. The index makes the names distinct, as in "paper shot 0".
        set.push_back(Tone(name + " " + std::to_string(i), frequency * shift, endFrequency * shift, seconds, waveform));
    }
    return set;
}

// Holds the clips by position alone. The order in which Battle fills these arrays is the order in
// which CreateSoundManager lists the registry's fields, so the two must change together.
struct BattleSounds {
    SoundManager::ClipSet sets[21];
    AudioClipPtr singles[10];
};

const BattleSounds &Battle() {
    static const BattleSounds sounds = [] {
        BattleSounds s;
        const Waveform N = Waveform::Noise, Q = Waveform::Square, T = Waveform::Triangle, S = Waveform::Sine;
        int i = 0;
        // The running index gives each set the next place, so the order of these lines decides
        // which field receives it. There must be exactly 21 of them: one more would write past the
        // array, and one fewer would leave the last set empty.
        s.sets[i++] = Set("paper shot", 3, 500, 300, 0.15f, N);
        s.sets[i++] = Set("paper impact", 3, 300, 200, 0.1f, N);
        s.sets[i++] = Set("bullet shot", 3, 200, 80, 0.2f, N);
        s.sets[i++] = Set("bullet impact", 1, 150, 60, 0.2f, N);
        s.sets[i++] = Set("laser shot", 3, 1500, 400, 0.3f, Q);
        s.sets[i++] = Set("laser impact", 1, 800, 200, 0.25f, Q);
        s.sets[i++] = Set("electro shot", 3, 120, 900, 0.35f, Q);
        s.sets[i++] = Set("grenade shot", 3, 180, 120, 0.2f, N);
        s.sets[i++] = Set("grenade impact", 3, 250, 200, 0.08f, T);
        s.sets[i++] = Set("grenade explosion", 1, 90, 30, 0.6f, N);
        s.sets[i++] = Set("rocket shot", 3, 300, 600, 0.4f, N);
        s.sets[i++] = Set("rocket explosion", 1, 80, 25, 0.7f, N);
        s.sets[i++] = Set("engine light", 2, 110, 0, 0.8f, Q);
        s.sets[i++] = Set("engine medium", 2, 85, 0, 0.8f, Q);
        s.sets[i++] = Set("engine heavy", 2, 60, 0, 0.8f, Q);
        s.sets[i++] = Set("pen draw", 1, 400, 800, 0.3f, N);
        s.sets[i++] = Set("pen fall", 1, 300, 150, 0.2f, T);
        s.sets[i++] = Set("pencil draw", 1, 350, 700, 0.3f, N);
        s.sets[i++] = Set("pencil fall", 1, 260, 130, 0.2f, T);
        s.sets[i++] = Set("laser pencil draw", 1, 1200, 1800, 0.3f, S);
        s.sets[i++] = Set("laser pencil fall", 1, 1000, 500, 0.2f, S);
        // The single clips use written-out indices, which must match the singles table in
        // CreateSoundManager; 4 is the timer there as well as here.
        s.singles[0] = Tone("tank destroy", 100, 20, 1.0f, N);
        s.singles[1] = Tone("buff fire", 200, 400, 0.5f, N);
        s.singles[2] = Tone("buff freeze", 1800, 1200, 0.5f, T);
        s.singles[3] = Tone("buff impulse", 150, 600, 0.4f, Q);
        s.singles[4] = Tone("timer", 1000, 0, 0.1f, S);
        s.singles[5] = Tone("timer up", 600, 300, 0.5f, Q);
        s.singles[6] = Tone("game win", 523, 1568, 1.2f, T);
        s.singles[7] = Tone("game lose", 392, 98, 1.2f, T);
        s.singles[8] = Tone("pick up", 880, 1760, 0.25f, S);
        s.singles[9] = Tone("landing", 120, 60, 0.3f, N);
        return s;
    }();
    return sounds;
}
} // namespace

// Each audio source sits on a child object of its own, so the sources move and die with the
// player. With the default null parent the player is created without one.
SoundManagerUI *CreateSoundManagerUI(Transform *parent) {
    GameObject *go = GameObject::Create("SoundManagerUI", parent);
    auto *player = go->AddComponent<SoundManagerUI>();
    for (int i = 0; i < 2; ++i) {
        GameObject *source = GameObject::Create("UI source " + std::to_string(i), go->transform());
        player->AudioSourceArray.AudioSourceUI.push_back(source->AddComponent<AudioSource>());
    }
    // UiClips returns a const table, so this assignment cannot empty it and the next scene's
    // player can be filled from it again.
    player->AudioClipArray.AudioClipUI = UiClips();
    return player;
}

SoundManager *CreateSoundManager() {
    // Filled whether it stays or not: built with a scene, it learns only after this (in its Awake) whether
    // it is the first copy, and a later copy destroys itself anyway.
    auto *registry = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    // The first registry pays for the synthesis; later ones reuse the same clips.
    const BattleSounds &b = Battle();
    // Entry i receives b.sets[i]: place 6 is ElectroBulletShot, and Battle puts "electro shot"
    // seventh. The fields share one type, so the compiler accepts a swapped pair and the wrong
    // sound would simply play.
    SoundManager::ClipSet *sets[21] = {&registry->PaperBulletShot,
                                       &registry->PaperBulletImpact,
                                       &registry->RealBulletShot,
                                       &registry->RealBulletImpact,
                                       &registry->LaserBulletShot,
                                       &registry->LaserBulletImpact,
                                       &registry->ElectroBulletShot,
                                       &registry->GrenadeBulletShot,
                                       &registry->GrenadeBulletImpact,
                                       &registry->GrenadeBulletExplosion,
                                       &registry->RocketBulletShot,
                                       &registry->RocketBulletExplosion,
                                       &registry->MoveTankLight,
                                       &registry->MoveTankMedium,
                                       &registry->MoveTankHeavy,
                                       &registry->PenDraw,
                                       &registry->PenFall,
                                       &registry->PencilDraw,
                                       &registry->PencilFall,
                                       &registry->LaserPencilDraw,
                                       &registry->LaserPencilFall};
    for (int i = 0; i < 21; ++i)
        *sets[i] = b.sets[i];
    // The same pairing by position for the single clips: place 5 is timerUp and takes "timer up".
    AudioClipPtr *singles[10] = {&registry->tankDestroy,      &registry->BuffFire, &registry->BuffFreeze,
                                 &registry->BuffImpulse,      &registry->timer,    &registry->timerUp,
                                 &registry->gameWIN,          &registry->gameLOSE, &registry->pickUpDroppedObj,
                                 &registry->landingDroppedObj};
    for (int i = 0; i < 10; ++i)
        *singles[i] = b.singles[i];
    return registry;
}

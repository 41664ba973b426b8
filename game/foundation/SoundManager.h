#pragma once
#include <vector>

#include "audio/AudioClip.h"
#include "engine/Component.h"

class AudioSource;

// The battle's sounds: sets of clips that the battle objects play on their own sources, and single
// clips. It lives for the whole process.
class SoundManager : public Component {
public:
    using ClipSet = std::vector<AudioClipPtr>;

    ClipSet PaperBulletShot;
    ClipSet PaperBulletImpact;
    ClipSet RealBulletShot;
    ClipSet RealBulletImpact; // first entry
    ClipSet LaserBulletShot;
    ClipSet LaserBulletImpact; // first entry
    ClipSet ElectroBulletShot;
    ClipSet GrenadeBulletShot;
    ClipSet GrenadeBulletImpact;
    ClipSet GrenadeBulletExplosion; // first entry
    ClipSet RocketBulletShot;
    ClipSet RocketBulletExplosion; // first entry
    ClipSet MoveTankLight;
    ClipSet MoveTankMedium;
    ClipSet MoveTankHeavy;
    ClipSet PenDraw;         // first entry
    ClipSet PenFall;         // first entry
    ClipSet PencilDraw;      // first entry
    ClipSet PencilFall;      // first entry
    ClipSet LaserPencilDraw; // first entry
    ClipSet LaserPencilFall; // first entry
    AudioClipPtr tankDestroy;
    AudioClipPtr BuffFire;
    AudioClipPtr BuffFreeze;
    AudioClipPtr BuffImpulse;
    AudioClipPtr timer;
    AudioClipPtr timerUp;
    AudioClipPtr gameWIN;
    AudioClipPtr gameLOSE;
    AudioClipPtr pickUpDroppedObj;
    AudioClipPtr landingDroppedObj;

    static inline SoundManager *instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Unless the source is already playing: plays a random entry of the set on it and moves that
    // entry to the front. False when nothing was started (playing, or an empty set, which is logged).
    static bool PlayRandom(AudioSource &source, ClipSet &set);
    // The sets played by their first entry: the same, always entry 0.
    static bool PlayFirst(AudioSource &source, const ClipSet &set);
};

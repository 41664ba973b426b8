#pragma once
#include <memory>
#include <set>
#include <string>

#include "BattleHarness.h"
#include "audio/RecordingAudioOutput.h"
#include "game/foundation/LoadoutTypes.h"

class GameObject;
class TankController;

// A battle of the game's real map scene with what the boot scene gives every battle: the battle sound
// registry and the built-in balance. What the battle plays is recorded instead of heard.
class EffectsBattle {
public:
    explicit EffectsBattle(TowerBaseType gun = TowerBaseType::Paper, TankType body = TankType::Light);

    // Opens the map and waits until the local tank stands with its gun.
    void Enter(const std::string &mode, const std::string &map, uint8_t size);
    // Runs frames for this long and remembers the name of every object that existed on some frame.
    void Watch(float seconds);
    bool Saw(const std::string &name) const { return seen.count(name) > 0; }
    // A solid obstacle across the way in front of a point.
    static GameObject *Wall(Vector3 at, Vector3 size);

    BattleHarness h;
    std::unique_ptr<RecordingAudioOutput> audio;
    std::set<std::string> seen;
};

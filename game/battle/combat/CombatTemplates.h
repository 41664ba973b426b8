#pragma once

class AssetManager;
class RelayClient;

// The object templates of the battle: tanks and bots, their bodies and guns, the shots of the six gun
// kinds and the pens, registered with the engine and, for networked ones, with the relay client.
class CombatTemplates {
public:
    static constexpr int PenCount = 5;

    static void Register(RelayClient &relay);
    // The registry's body, gun and pen lists, by the templates registered here.
    static void FillAssets(AssetManager &assets);
    // The template name of a gun kind's shot.
    static const char *BulletTemplate(int kind);
};

#pragma once

class RelayClient;
class AssetManager;

// The battle maps as scenes (every map under data/maps), by their scene names, each with the battle screen.
void RegisterBattleScenes();
// The map lists of each mode, for the mode buttons.
void FillBattleMapLists(AssetManager &assets);
// The map lists and the registry's body, gun and pen lists: whenever the boot scene makes a new registry.
void FillBattleAssets(AssetManager &assets);
// The tank and bot templates, for the engine and for the relay client that creates them, and the overlay
// templates.
void RegisterBattleTemplates(RelayClient &relay);
// The tanks' screen overlays: "PlayerUI", "HealthUI", "TargetMarks" and the damage number "DDScreen".
void RegisterBattleOverlayTemplates();
// The relay's scene loading through the engine: a load pauses what the relay sends until the new scene's
// objects exist.
void InstallRelaySceneLoading(RelayClient &relay);

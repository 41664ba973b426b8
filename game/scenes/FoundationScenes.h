#pragma once
#include <string>
#include <vector>

#include "ui/Sprite.h"

class GameObject;
class RectTransform;
class SoundManager;
class SoundManagerUI;
class Transform;

// The boot scene: the loading screen, the boot routine, the login chain and the persistent
// singletons.
inline constexpr const char *BootSceneName = "boot";

// Registers the scenes "loading", "GDPR" and the boot scene, and the start-up hook that loads the
// local flags. Call after Engine::Reset and before Engine::Boot("loading").
void RegisterFoundationScenes();

void BuildLoadingScene();
void BuildGdprScene();
void BuildBootScene();

// Pieces that other scenes' builders share.

// A root canvas for the 1080x1920 portrait layout.
RectTransform *CreateCanvas(const std::string &name = "Canvas");
// The no-connection overlay that the watchdog finds under the scene's first canvas; every scene
// that arms the watchdog needs it.
void NoConnectionOverlay(Transform *canvas);
// The menus' UI sound player with its generated clips and two sources.
SoundManagerUI *CreateSoundManagerUI(Transform *parent = nullptr);
// The persistent battle sound registry with its generated clips.
SoundManager *CreateSoundManager();
// The registered avatar pictures by avatar index (for the main menu's avatarSprites) and region
// flags ("RU", "EN", "CN", "DE").
std::vector<SpritePtr> AvatarSprites();
std::vector<SpritePtr> RegionSprites();

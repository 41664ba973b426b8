#include "game/menus/ChatAva.h"

#include "game/foundation/AssetManager.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Image.h"

void ChatAva::Start() {
    Image *image = GetComponent<Image>();
    if (!image || !AssetManager::instance)
        return;
    // Before the registry holds the avatar pictures, the image keeps what the menu gave it.
    if (SpritePtr avatar = AssetManager::instance->GetAvatar(StaticVariables::avatar_id))
        image->sprite = avatar;
}

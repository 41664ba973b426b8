#include "game/menus/ChatAva.h"

#include "game/foundation/AssetManager.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Image.h"

void ChatAva::Start() {
    Image *image = GetComponent<Image>();
    if (image && AssetManager::instance)
        image->sprite = AssetManager::instance->GetAvatar(StaticVariables::avatar_id);
}

#include "game/foundation/LocalizedText.h"

#include "engine/GameObject.h"
#include "game/foundation/LocalizationManager.h"
#include "ui/Text.h"

void LocalizedText::Start() {
    Text *text = GetComponent<Text>();
    if (!text || !LocalizationManager::instance)
        return;
    text->text = LocalizationManager::instance->GetLocalizedValue(key);
}

#include "game/foundation/LocalizedText.h"

#include "engine/GameObject.h"
#include "game/foundation/LocalizationManager.h"
#include "ui/Text.h"

void LocalizedText::Start() {
    Text *text = GetComponent<Text>();
    if (!text)
        return;
    // Without a localisation manager the key has no text either: say so rather than leave the scene's text.
    text->text = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key)
                                               : LocalizationManager::MissingText;
}

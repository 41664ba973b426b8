#include "GameMessages.h"

#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"

void GameMessages::Update() {
    if (!gameMessage || !gameMessage->activeInHierarchy())
        return;
    showTimer -= Time::deltaTime;
    if (showTimer < 0)
        gameMessage->SetActive(false);
}

void GameMessages::ShowMessage_RoundStarted() {
    Show("gameMessage_roundStarted", 2.5f);
}

void GameMessages::ShowMessage_3turns() {
    Show("gameMessage_3turns", 3.0f);
}

void GameMessages::ShowMessage_lastTurn() {
    Show("gameMessage_lastTurn", 3.0f);
}

void GameMessages::Show(const std::string &key, float seconds) {
    text = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
    if (gameMessage)
        gameMessage->SetActive(true);
    showTimer = seconds;
}

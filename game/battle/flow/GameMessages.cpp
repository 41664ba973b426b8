/*
 * Puts one localized message at a time on a shared banner and hides it by countdown, so a newer
 * message replaces the text and restarts the time.
 */
#include "GameMessages.h"

#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"
#include "ui/Text.h"

void GameMessages::Update() {
    // The countdown pauses while a parent of the banner is inactive.
    if (!gameMessage || !gameMessage->gameObject()->activeInHierarchy())
        return;
    showTimer -= Time::deltaTime;
    if (showTimer < 0)
        gameMessage->gameObject()->SetActive(false);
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
    if (!gameMessage)
        return;
    // With no localization manager the raw key is shown.
    gameMessage->text = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
    gameMessage->gameObject()->SetActive(true);
    showTimer = seconds;
}

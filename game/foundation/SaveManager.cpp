/*
 * Moves the flags record between memory and the local settings, with GlobalsVar doing the JSON
 * work; changes to globals are stored only when Save is called.
 */
#include "game/foundation/SaveManager.h"

#include "engine/Engine.h"

namespace {
constexpr const char *Key = "DATA_TUTORIAL";
}

void SaveManager::RegisterStartupHook() {
    Engine::AddStartupHook(&SaveManager::Init);
}

void SaveManager::Init() {
    Load();
}

void SaveManager::Load() {
    // Starts from a fresh record, so members absent from the text get their defaults, not the
    // values globals held before.
    GlobalsVar record;
    std::string text = PlayerPrefs::GetString(Key, record.ToJson());
    if (!record.OverwriteFromJson(text))
        Log::Error("The stored local flags are unreadable; the defaults stand in for them");
    globals = record;
}

void SaveManager::Save() {
    PlayerPrefs::SetString(Key, globals.ToJson());
    Log::Info("<color=yellow>Произведено сохранение</color>");
}

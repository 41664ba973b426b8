#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Engine.h"

// For tests: a clean engine on the virtual clock, with local settings in a temporary folder; restores the
// engine's static state when it goes.
class EngineContext {
public:
    explicit EngineContext(uint64_t seed = 1) {
        Engine::Reset(seed);
        dir = std::filesystem::temp_directory_path() /
              ("tanks-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        PlayerPrefs::SetFilePath((dir / "settings.json").string());
    }
    ~EngineContext() {
        Engine::Reset();
        PlayerPrefs::SetFilePath("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;

private:
    static inline int counter = 0;
};

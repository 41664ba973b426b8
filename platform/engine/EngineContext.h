#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "Engine.h"

// For tests: a clean engine on the virtual clock, with local settings in a temporary folder; restores the
// engine's static state when it goes.
class EngineContext {
public:
    explicit EngineContext(uint64_t seed = 1) {
        Engine::Reset(seed);
        // A new folder each time: one left behind by an earlier process with the same pid must not
        // hand this test its settings.
        std::string pattern = (std::filesystem::temp_directory_path() / "tanks-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("EngineContext: cannot make a temporary folder");
        dir = pattern;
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
};

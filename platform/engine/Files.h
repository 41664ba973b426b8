#pragma once
#include <optional>
#include <string>

// Files shipped with the game, under Application::streamingAssetsPath(). Relative names only: a
// name that climbs out of the folder is refused.
class Files {
public:
    static std::string PathOf(const std::string &relative);
    static bool Exists(const std::string &relative);
    static std::optional<std::string> ReadAllText(const std::string &relative);
    // Any path, for player files under the data directory.
    static std::optional<std::string> ReadFile(const std::string &path);
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    static bool WriteFileAtomic(const std::string &path, const std::string &content);
};

/*
 * Reads shipped files by relative name and other files by full path, reporting I/O failures
 * through the return value. Exists and ReadAllText screen the name with SafeRelative before it is
 * joined to the asset folder; PathOf only joins.
 */
#include "Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Application.h"
#include "Log.h"

namespace {
// Whole parts are compared, so a..b passes while a/../b is refused. Absolute names are refused
// because joining one would replace the base folder.
bool SafeRelative(const std::string &relative) {
    std::filesystem::path p(relative);
    if (p.is_absolute())
        return false;
    for (auto &part : p)
        if (part == "..")
            return false;
    return true;
}
} // namespace

std::string Files::PathOf(const std::string &relative) {
    return (std::filesystem::path(Application::streamingAssetsPath()) / relative).string();
}

bool Files::Exists(const std::string &relative) {
    std::error_code ec;
    return SafeRelative(relative) && std::filesystem::is_regular_file(PathOf(relative), ec);
}

std::optional<std::string> Files::ReadAllText(const std::string &relative) {
    if (!SafeRelative(relative)) {
        Log::Error("Refusing to read a shipped file outside the data folder: " + relative);
        return std::nullopt;
    }
    return ReadFile(PathOf(relative));
}

std::optional<std::string> Files::ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    // An empty file sets a fail flag only on ss, so it gives an empty string, not nullopt.
    ss << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

bool Files::WriteFileAtomic(const std::string &path, const std::string &content) {
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // Sits beside the target, since rename can't cross filesystems.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("Cannot write " + tmp);
        return false;
    }
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    // ok comes last so that each call runs even after a failure. The fsync puts the data on disk
    // before the rename exposes it.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot write " + path);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

/*
 * Finds the game's folders and language from the environment and the file system, and hands links
 * to the desktop. The opener, language and two paths live in file-level variables, and a value put
 * there by a setter wins over what would be looked up. The folder getters store their first answer
 * in the same variables, so later changes to the environment do not move them. The language is
 * looked up again on each call until it is set.
 */
#include "Application.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Log.h"

extern char **environ;

namespace {
std::function<void(const std::string &)> urlOpener;
std::optional<SystemLanguage> languageOverride;
std::string dataPath;
std::string assetsPath;

void DefaultOpener(const std::string &url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && url.rfind("mailto:", 0) != 0) {
        Log::Warning("Refusing to open a link that is not http, https or mailto: " + url);
        return;
    }
    if (Application::isHeadless) {
        Log::Info("Link (not opened in a headless run): " + url);
        return;
    }
    // The argument array needs writable char pointers, hence the local copies of the link and the
    // program name.
    std::string copy = url;
    char prog[] = "xdg-open";
    char *argv[] = {prog, copy.data(), nullptr};
    pid_t pid;
    // Zero means only that the process was started; whether the link then opened is not known
    // here.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not start xdg-open for " + url);
        return;
    }
    // A finished child stays as a zombie until someone waits for it. The wait has its own detached
    // thread so the game does not stall, and pid is captured by value because this function
    // returns first.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

// Only the first two characters choose the language, apart from Chinese, so "de_AT.UTF-8" gives
// German. A locale such as "pl_PL", or "zh_TW", reaches the end and gives Other; Unknown is for no
// locale or the plain "C" and "POSIX".
SystemLanguage FromLocale(const std::string &locale) {
    std::string code = locale.substr(0, 2);
    if (code == "ru")
        return SystemLanguage::Russian;
    if (code == "en")
        return SystemLanguage::English;
    if (code == "uk")
        return SystemLanguage::Ukrainian;
    if (code == "be")
        return SystemLanguage::Belarusian;
    if (code == "de")
        return SystemLanguage::German;
    if (code == "fr")
        return SystemLanguage::French;
    if (code == "es")
        return SystemLanguage::Spanish;
    if (code == "nl")
        return SystemLanguage::Dutch;
    if (code == "it")
        return SystemLanguage::Italian;
    // zh_TW and zh_HK are Traditional Chinese.
    if (code == "zh" && locale.rfind("zh_TW", 0) != 0 && locale.rfind("zh_HK", 0) != 0)
        return SystemLanguage::ChineseSimplified;
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return SystemLanguage::Unknown;
    return SystemLanguage::Other;
}
} // namespace

void Application::OpenURL(const std::string &url) {
    if (urlOpener)
        urlOpener(url);
    else
        DefaultOpener(url);
}

void Application::SetUrlOpener(std::function<void(const std::string &)> opener) {
    urlOpener = std::move(opener);
}

SystemLanguage Application::systemLanguage() {
    if (languageOverride)
        return *languageOverride;
    // The first variable that is set and not empty decides, even if its language has no value of
    // its own. An empty LC_ALL with LANG=ru_RU.UTF-8 gives Russian.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *v = std::getenv(var);
        if (v && *v)
            return FromLocale(v);
    }
    return SystemLanguage::Unknown;
}

void Application::SetSystemLanguage(SystemLanguage language) {
    languageOverride = language;
}

const char *Application::LanguageName(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::Russian:
        return "Russian";
    case SystemLanguage::Ukrainian:
        return "Ukrainian";
    case SystemLanguage::Belarusian:
        return "Belarusian";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Dutch:
        return "Dutch";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::Other:
        return "Other";
    case SystemLanguage::Unknown:
        break;
    }
    return "Unknown";
}

std::string Application::persistentDataPath() {
    if (dataPath.empty()) {
        const char *xdg = std::getenv("XDG_DATA_HOME");
        const char *home = std::getenv("HOME");
        // An empty variable counts as unset. HOME=/home/u alone gives /home/u/.local/share/tanks;
        // with neither variable the system's temporary folder is used.
        std::filesystem::path base = xdg && *xdg     ? std::filesystem::path(xdg)
                                     : home && *home ? std::filesystem::path(home) / ".local" / "share"
                                                     : std::filesystem::temp_directory_path();
        dataPath = (base / "tanks").string();
    }
    std::error_code ec;
    // Runs on every call, so a folder chosen by the setter is made too, and one deleted during the
    // run comes back. The error code form does not throw on a file system error, and the path is
    // returned even if the folder could not be made.
    std::filesystem::create_directories(dataPath, ec);
    return dataPath;
}

void Application::SetPersistentDataPath(const std::string &path) {
    // An empty path brings back the default lookup on the next call.
    dataPath = path;
}

std::string Application::streamingAssetsPath() {
    if (!assetsPath.empty())
        return assetsPath;
    // Beside the executable when installed, else the source tree's data folder.
    std::error_code ec;
    // On Linux this link names the running executable, so the search does not depend on the
    // working directory.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/game/bin/tanks this tries /opt/game/bin/data, then /opt/game/share/tanks/data.
        // The first that is a directory is kept for later calls.
        for (auto candidate :
             {exe.parent_path() / "data", exe.parent_path().parent_path() / "share" / "tanks" / "data"})
            if (std::filesystem::is_directory(candidate, ec))
                return assetsPath = candidate.string();
    }
#ifdef TANKS_DATA_DIR
    return assetsPath = TANKS_DATA_DIR;
#else
    // A relative path, so it is resolved against the working directory.
    return assetsPath = "data";
#endif
}

void Application::SetStreamingAssetsPath(const std::string &path) {
    assetsPath = path;
}

// Both folder paths, the headless flag, the version and the target frame rate keep their values.
// This is also what returns the language to the environment lookup once it has been set.
void Application::Reset() {
    quitRequested = false;
    focused = true;
    paused = false;
    urlOpener = nullptr;
    languageOverride.reset();
}

#pragma once
#include <functional>
#include <string>

enum class SystemLanguage {
    Unknown,
    English,
    Russian,
    Ukrainian,
    Belarusian,
    German,
    French,
    Spanish,
    Dutch,
    Italian,
    ChineseSimplified,
    Other
};

// The application: its folders, focus and pause, quitting, links and the system language.
class Application {
public:
    static void Quit() { quitRequested = true; }
    static bool QuitRequested() { return quitRequested; }

    // Opens a link with the configured opener. The default runs xdg-open directly (no shell) and
    // accepts only http, https and mailto links.
    static void OpenURL(const std::string &url);
    static void SetUrlOpener(std::function<void(const std::string &)> opener);

    static bool isFocused() { return focused; }
    static bool isPaused() { return paused; }

    // From the process locale (LC_ALL, LC_MESSAGES, LANG) unless set.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    static const char *LanguageName(SystemLanguage language);

    // Where local settings and player files go; made on first use.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string &path);
    // Files shipped with the game ("data/").
    static std::string streamingAssetsPath();
    static void SetStreamingAssetsPath(const std::string &path);

    static inline bool isHeadless = true;
    static inline std::string version = "1.0";
    static inline int targetFrameRate = 60;

    static void Reset();

private:
    friend class Engine;
    static inline bool quitRequested = false;
    static inline bool focused = true;
    static inline bool paused = false;
};

#pragma once
#include <string>

// The local settings store: ints, floats and texts by key. Kept in a JSON file under the data
// directory and written atomically on Save() (and when the engine shuts down). A corrupt file is
// logged, kept aside as "<file>.corrupt" and read as empty; it never stops the game.
class PlayerPrefs {
public:
    static int GetInt(const std::string &key, int defaultValue = 0);
    static float GetFloat(const std::string &key, float defaultValue = 0.0f);
    static std::string GetString(const std::string &key, const std::string &defaultValue = "");
    static void SetInt(const std::string &key, int value);
    static void SetFloat(const std::string &key, float value);
    static void SetString(const std::string &key, const std::string &value);
    static bool HasKey(const std::string &key);
    static void DeleteKey(const std::string &key);
    static void DeleteAll();
    static void Save();

    // The file; by default "settings.json" in Application::persistentDataPath(). Changing it drops
    // what is loaded (unsaved changes are lost), and the next read loads the new file.
    static void SetFilePath(const std::string &path);
    static std::string FilePath();
    // Forgets what is in memory without saving (tests).
    static void Unload();
};

/*
 * Keeps typed settings in a map that is filled from a JSON file on first use and written back by
 * Save. Every read and change calls Load first, which does nothing once the file has been read.
 * Changes stay in memory until Save, and Unload drops them so that the next use reads the file
 * again. The map has no lock.
 */
#include "PlayerPrefs.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "Application.h"
#include "Files.h"
#include "Log.h"

namespace {
using Value = std::variant<int, float, std::string>;
std::map<std::string, Value> values;
bool loaded = false;
std::string filePath;

void Load() {
    if (loaded)
        return;
    // Set before reading, so a missing or corrupt file is not tried again on every access.
    loaded = true;
    values.clear();
    std::string path = PlayerPrefs::FilePath();
    auto text = Files::ReadFile(path);
    if (!text)
        return;
    try {
        auto doc = nlohmann::json::parse(*text);
        if (!doc.is_object())
            throw std::runtime_error("not an object");
        for (auto &[key, v] : doc.items()) {
            // Each entry holds a type tag and a value, such as "coins": {"t": "i", "v": 5}. The
            // tag keeps int and float apart when the file is read back.
            if (!v.is_object() || !v.contains("t") || !v.contains("v"))
                throw std::runtime_error("bad entry " + key);
            std::string t = v["t"].get<std::string>();
            if (t == "i")
                values[key] = v["v"].get<int>();
            else if (t == "f")
                values[key] = v["v"].get<float>();
            else if (t == "s")
                values[key] = v["v"].get<std::string>();
            else
                throw std::runtime_error("bad type of " + key);
        }
    } catch (const std::exception &e) {
        // Entries read before the failure are dropped as well, so a file is taken whole or not at
        // all.
        values.clear();
        std::string aside = path + ".corrupt";
        // With an error code, a failed rename does not throw out of this handler.
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        Log::Error("Local settings file " + path + " is corrupt (" + e.what() + "); kept as " + aside +
                   " and read as empty");
    }
}

// The stored type must match exactly and nothing is converted: after SetInt("a", 3), GetFloat("a",
// 1) returns 1.
template <class T> T Get(const std::string &key, const T &def) {
    Load();
    auto it = values.find(key);
    if (it == values.end())
        return def;
    if (const T *v = std::get_if<T>(&it->second))
        return *v;
    return def;
}
} // namespace

int PlayerPrefs::GetInt(const std::string &key, int d) {
    return Get<int>(key, d);
}
float PlayerPrefs::GetFloat(const std::string &key, float d) {
    return Get<float>(key, d);
}
std::string PlayerPrefs::GetString(const std::string &key, const std::string &d) {
    return Get<std::string>(key, d);
}

void PlayerPrefs::SetInt(const std::string &key, int value) {
    // Without this, the first Load after the change would clear the new value.
    Load();
    values[key] = value;
}
void PlayerPrefs::SetFloat(const std::string &key, float value) {
    Load();
    values[key] = value;
}
void PlayerPrefs::SetString(const std::string &key, const std::string &value) {
    Load();
    values[key] = value;
}
bool PlayerPrefs::HasKey(const std::string &key) {
    Load();
    return values.count(key) > 0;
}
void PlayerPrefs::DeleteKey(const std::string &key) {
    Load();
    values.erase(key);
}
void PlayerPrefs::DeleteAll() {
    // Marks the file as read; otherwise the next access would load the deleted entries again.
    Load();
    values.clear();
}

void PlayerPrefs::Save() {
    // Saving before any access would otherwise replace the file's contents with an empty object.
    Load();
    nlohmann::json doc = nlohmann::json::object();
    for (auto &[key, v] : values) {
        if (auto *i = std::get_if<int>(&v))
            doc[key] = {{"t", "i"}, {"v", *i}};
        else if (auto *f = std::get_if<float>(&v))
            doc[key] = {{"t", "f"}, {"v", *f}};
        else
            doc[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    Files::WriteFileAtomic(FilePath(), doc.dump(1));
}

void PlayerPrefs::SetFilePath(const std::string &path) {
    filePath = path;
    Unload();
}

std::string PlayerPrefs::FilePath() {
    // The default path is worked out on first need and then kept.
    if (filePath.empty())
        filePath = (std::filesystem::path(Application::persistentDataPath()) / "settings.json").string();
    return filePath;
}

void PlayerPrefs::Unload() {
    values.clear();
    loaded = false;
}

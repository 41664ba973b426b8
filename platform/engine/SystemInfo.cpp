/*
 * Supplies the device id from memory, else from a file, else from fresh random digits that it also
 * writes to the file. An empty deviceId means not yet known, so Reset makes the next call read the
 * file again.
 */
#include "SystemInfo.h"

#include <filesystem>
#include <random>

#include "Application.h"
#include "Files.h"
#include "Log.h"

namespace {
std::string deviceId;

// Accepts 8 to 64 letters, digits or hyphens, which the 32 hex digits generated below satisfy.
bool LooksLikeId(const std::string &s) {
    if (s.size() < 8 || s.size() > 64)
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}
} // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    if (!deviceId.empty())
        return deviceId;
    std::string path = (std::filesystem::path(Application::persistentDataPath()) / "device-id").string();
    if (auto stored = Files::ReadFile(path)) {
        // Keeps the first line only, dropping the newline added when the file was written.
        std::string id = stored->substr(0, stored->find_first_of("\r\n"));
        if (LooksLikeId(id))
            return deviceId = id;
        Log::Warning("The stored device id is unreadable; making a new one");
    }
    std::random_device rd;
    static const char *hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[rd() % 16];
    Files::WriteFileAtomic(path, id + "\n");
    return deviceId = id;
}

void SystemInfo::SetDeviceUniqueIdentifier(const std::string &id) {
    deviceId = id;
}

void SystemInfo::Reset() {
    deviceId.clear();
}

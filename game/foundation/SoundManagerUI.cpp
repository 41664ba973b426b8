#include "game/foundation/SoundManagerUI.h"

#include <charconv>

#include "engine/Engine.h"

namespace {
bool ToIndex(const std::string &part, int &out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && ec == std::errc() && ptr == part.data() + part.size();
}
} // namespace

void SoundManagerUI::Awake() {
    if (!instance)
        instance = this;
}

void SoundManagerUI::OnDestroy() {
    ReleaseInstance(instance, this);
}

bool SoundManagerUI::ParseCode(const std::string &code, int &clip, int &source) {
    size_t comma = code.find(',');
    if (comma == std::string::npos || code.find(',', comma + 1) != std::string::npos)
        return false;
    return ToIndex(code.substr(0, comma), clip) && ToIndex(code.substr(comma + 1), source);
}

void SoundManagerUI::PlayAudioEvent(const std::string &parametr) {
    // Parsed into locals first, so that a bad code cannot leave the parse position behind.
    int clip = 0, source = 0;
    if (!ParseCode(parametr, clip, source)) {
        Log::Error("UI sound code \"" + parametr + "\" is not two indexes joined by a comma");
        return;
    }
    auParametr[ctn++] = clip;
    auParametr[ctn++] = source;
    ctn = 0;
    Log::Info("UI sound " + std::to_string(auParametr[0]) + "," + std::to_string(auParametr[1]));
}

/*
 * Turns a text code into a clip and a source and plays one on the other. PlayAudioEvent parses,
 * checks both indexes against the arrays and only then plays; the static Play forwards to the
 * current instance.
 */
#include "game/foundation/SoundManagerUI.h"

#include <charconv>

#include "engine/Engine.h"

namespace {
// The whole part must be consumed: "13" passes, while "13 " and "" fail. "-1" passes as a number
// and is turned away by the range check in PlayAudioEvent.
bool ToIndex(const std::string &part, int &out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && ec == std::errc() && ptr == part.data() + part.size();
}
} // namespace

// Takes the slot only when it is free, so a second copy does not displace the one in use.
void SoundManagerUI::Awake() {
    if (!instance)
        instance = this;
}

void SoundManagerUI::OnDestroy() {
    ReleaseInstance(instance, this);
}

bool SoundManagerUI::ParseCode(const std::string &code, int &clip, int &source) {
    size_t comma = code.find(',');
    // The second search refuses a code with more than one comma, such as "13,0,1".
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
    const auto &clips = AudioClipArray.AudioClipUI;
    const auto &sources = AudioSourceArray.AudioSourceUI;
    if (clip < 0 || clip >= static_cast<int>(clips.size()) || !clips[clip] || source < 0 ||
        source >= static_cast<int>(sources.size()) || !sources[source]) {
        Log::Error("UI sound code \"" + parametr + "\" names no clip or source (" + std::to_string(clips.size()) +
                   " clips, " + std::to_string(sources.size()) + " sources)");
        return;
    }
    // Relies on ctn being 0 on entry: "13,0" fills the array with 13 and 0. The reset at the end
    // keeps the next call inside the two slots, so a return added in between must reset ctn as
    // well.
    auParametr[ctn++] = clip;
    auParametr[ctn++] = source;
    AudioSource *player = sources[auParametr[1]].get();
    const AudioClipPtr &sound = clips[auParametr[0]];
    player->PlayOneShot(sound);
    Log::Info("<color=#FF9A3EFF>------- Sound Clip " + sound->name + " AudioSource Clip " + player->gameObject()->name +
              "</color>");
    ctn = 0;
}

void SoundManagerUI::Play(const std::string &code) {
    if (instance)
        instance->PlayAudioEvent(code);
}

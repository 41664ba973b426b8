#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "game/foundation/AudioClipGroup.h"
#include "game/foundation/AudiosourceGroup.h"

// The menus' sounds, played by a code of two indexes, "clip,source" (such as "13,0"). It lives
// with its scene; the next scene's copy takes over.
class SoundManagerUI : public Component {
public:
    static inline SoundManagerUI *instance = nullptr;

    AudiosourceGroup AudioSourceArray;
    AudioClipGroup AudioClipArray;
    int ctn = 0;
    std::array<int, 2> auParametr{};

    void Awake() override;
    void OnDestroy() override;

    // Plays the clip once over whatever the source is playing. A malformed code (not two decimal
    // integers) or an index outside the arrays logs an error and plays nothing.
    void PlayAudioEvent(const std::string &parametr);
    // Plays on the live UI sound manager; silent where the scene has none.
    static void Play(const std::string &code);

    // Splits "clip,source"; false when the code is not exactly two decimal integers.
    static bool ParseCode(const std::string &code, int &clip, int &source);
};

#pragma once
#include <string>

class GameObject;

// The premium shop's info panels (a backdrop "bg/paper" and a label "Text") and the UI sound and
// localised text that go with them. A missing panel or part is skipped.
class ShopInfoPanel {
public:
    // Backdrop on, the localised text of key, panel on.
    static void Show(GameObject *panel, const std::string &key);
    // Panel off, text emptied, backdrop off.
    static void Hide(GameObject *panel);
    static void Sound(const std::string &code);
    // The key itself while no localisation is loaded.
    static std::string Localized(const std::string &key);
};

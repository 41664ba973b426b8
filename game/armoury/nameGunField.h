#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class InputField;

// Puts a random default name into the new gun's name field whenever the field is shown, in Russian when
// the game's language setting is "RU".
class nameGunField : public Component {
public:
    static inline const std::array<std::string, 11> nameGunDefault{"Destroyer", "Viper",   "Reaper", "Destructor",
                                                                   "Mercy",     "Rage",    "Mirta",  "Tobrin",
                                                                   "Quasar",    "Firefly", "Ututyu"};
    static inline const std::array<std::string, 11> nameGunRU{"Разрушитель", "Гадюка",    "Жнец",  "Деструктор",
                                                              "Милосердие",  "Ярость",    "Мирта", "Тобрин",
                                                              "Квазар",      "Светлячок", "Утютю"};

    Ref<InputField> myInputField;

    void OnEnable() override;
};

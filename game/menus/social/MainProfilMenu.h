#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class Animator;
class AttributesOfChanges;
class Dropdown;
class GameObject;
class GeneralMenu;
class Image;
class InputField;
class ScrollPager;
class Text;
struct BackendError;

// The profile screen: nickname, avatar, region flag and the visibility flags of the player's card. A save
// sends the display name first when it was edited, then "IconID", "Region" and "Visibility" as public
// user data. Sits on the menu switcher's object.
class MainProfilMenu : public Component {
public:
    static inline MainProfilMenu *instance = nullptr;

    // Region codes by page of the region chooser; also the order of the region flag pictures.
    static constexpr const char *RegionCodes[] = {"RU", "EN", "CN", "DE"};
    static constexpr int RegionCount = 4;

    Ref<Dropdown> dropAvatar;
    Ref<InputField> creantePlayerName;
    // One page per region, in the order of RegionCodes.
    Ref<ScrollPager> regionValue;
    Ref<Animator> next_lvl;
    Ref<Text> amounDamageTextLvlText;
    std::vector<SpritePtr> penSprite;
    std::vector<SpritePtr> tankSprite;
    // The loadout icons: 0 gun, 1 tank, 2 pen.
    std::vector<Ref<Image>> iconProfill;
    std::string region_value;
    std::string visibility;

    AttributesOfChanges *AttributesOfChangesCS();
    GeneralMenu *GeneralMenuCS();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DisplayingAflag();
    void SwtichAvatar();
    void NextUpDamege();
    void CreatePlayerData();
    void UpdateNickName(const std::string &nickName);
    void UpdatePlayerData();
    void RegoinUpdate(int index);
    void ReverseParsVisibility();
    void SendingSuccessful();
    void SendError();
    void UnavailableNickName();
    void CloseWarningMenu();

    // The page of a region code, or -1 for any other text.
    static int RegionIndex(const std::string &code);

private:
    GameObject *Overlay();
    void ShowOverlay(bool shown);
    void ShowNameWarning(const std::string &key);
    void OnNickNameError(const BackendError &error);

    Ref<AttributesOfChanges> m_AttributesOfChangesCS;
    Ref<GeneralMenu> m_GeneralMenuCS;
};

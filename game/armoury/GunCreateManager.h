#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/armoury/BuyBasaGun.h"
#include "game/armoury/InvestigateTime.h"

class EditMenu;
class GameObject;
class Image;
class InputField;
class ItemBasaGun;
class Text;
struct BackendError;
struct FunctionResult;

// The base-gun catalogue of the edit screen: six tiles in gun-kind order, the research of the next base
// gun on a countdown anchored to the backend's server time, its speed-ups and the creation of named guns.
class GunCreateManager : public Component {
public:
    static inline GunCreateManager *instance = nullptr;
    static constexpr int KindCount = 6;
    static inline const std::array<std::string, KindCount> GunIds{"PaperGun",       "BulletGun",   "LaserGun",
                                                                  "ElectricityGun", "GrenadesGun", "RocketsGun"};
    // The player level from which each base gun can be researched; the title data overwrites it.
    static inline std::array<int, KindCount> lvlOpen{1, 3, 5, 8, 11, 14};
    // The research time of each base gun, in seconds; the title data overwrites it.
    static inline std::array<int, KindCount> timeOpen{60, 60, 60, 60, 60, 60};

    Ref<EditMenu> EditMenuCS;
    std::array<Ref<ItemBasaGun>, KindCount> ItemBasaGunCS; // tile k shows gun kind k
    BuyBasaGun BuyBasaGunClass;
    InvestigateTime InvestigateTimeClass;
    Ref<Text> pricePAgunBasa, priceGLgunBasa;
    Ref<InputField> nameNewGun;
    std::vector<Ref<Image>> icongun; // the popup's pictures of the chosen kind
    Ref<Text> price_time_text;
    // The speed-up popup's pages: 0 base-gun research, 1 gun upgrade.
    std::vector<Ref<GameObject>> contentPoupapTimeADS;

    std::string ID_item;
    int IndexItem = 0;
    bool b_time = true;
    // Seconds since the running research started, on the server's clock.
    int result_time = 0;
    RoutineHandle looptime;
    int timeOpenCount = 0;

    void Awake() override;
    void OnDestroy() override;

    void OpenInvistigate(int indexGun);
    void InvestigateGun();
    void BuyGun();
    void OpenPoupapAdsTime(int index);
    void ADSFunction(const std::string &key);
    void SwitchContentADS(int index);
    void StateItemGunBasa();
    void DisableWindowCreateGun();
    void StartSuccessful();
    void SendingSuccessful();
    void StartLocalTimer(int index, Ref<Text> text_time);
    void StopLocalTimer();
    void UpdateInvestigate();
    void OnLoginFailure(const BackendError &error);

    // A span of seconds as [-][d.]hh:mm:ss.
    static std::string TimeText(int seconds);
    static bool IsKind(int index) { return index >= 0 && index < KindCount; }
    // The text "messageValue" of a server function's answer; empty when there is none.
    static std::string StatusOf(const FunctionResult &answer);

private:
    void SpinersState(bool on);
    void DrawTile(int index);
    Routine LocalTimer(int index, Ref<Text> text_time);
};

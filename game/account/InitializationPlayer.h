#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class LoadingUI;
struct BackendError;
struct LoginResult;
struct FunctionResult;

// The login and profile-load chain of the boot scene. The boot routine hands over to StartInit; the
// configuration load calls back with its gate messages or StartLoadPlayerInfo. Every step must answer
// within timeOut seconds, or the loading screen shows the no-connection texts and the boot starts again.
class InitializationPlayer : public Component {
public:
    int count_currency = 0;
    int count_index_visible = 0;
    int count_index_price_basgun = 0;
    int countItemGun = 0;
    int count_index_tutorial = 0;
    int count_index_cillection_gun = 0;
    std::array<int, 4> arrayTutVar{};
    std::string firstNickName;
    std::string region = "RU";
    float timeOutTimer = 9.0f;
    float timeOut = 9.0f;
    Ref<GameObject> bannedMSG;
    Ref<GameObject> updateMSG;
    Ref<GameObject> loadAnim;
    bool isForTestGun = false;

    // The last status line and how many have been shown (the loading screen's progress steps).
    std::string statusLine;
    int progressSteps = 0;

    // The scene's loading screen, found on first use; none in a scene without one.
    LoadingUI *LoadingUICS();

    void Update() override;

    void StartInit();
    void InitializationPlayerData();
    void LogIn();
    void OnLoginSuccess(const LoginResult &result);
    void OnLoginFailure(const BackendError &error);
    void CreateFirstPlayerDataPart1();
    void CreateFirstPlayerDataPart2();
    void SetFirstNickName(const std::string &name);
    void StartLoadPlayerInfo();
    void GetVirtualCurrency();
    void GetPlayerData();
    void GetPlayerStat();
    void GetCatalogItems();
    void GetPlayerInventory();
    // Each false (and the step stopped) when an entry is not an integer.
    bool ParseVisibility(const std::string &text);
    bool ParseTutorialMenu(const std::string &text);
    bool ParseCollectionGun(const std::string &text);
    void WarningUpdateMessage();
    void MaintenanceMessage(const std::string &endDate);
    void InternetErrorMessage();
    void Reconnect();

private:
    Ref<LoadingUI> m_LoadingUICS;
    Routine TimeLoadScenes();
    void StateIntiUI(const std::string &text);
    void ResetTimer();
    static std::string Text(const std::string &key);
    // Logs the function's log lines and its "messageValue"; false when the result is no JSON object.
    static bool LogFunctionResult(const FunctionResult &result);
};

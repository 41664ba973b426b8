/*
 * Runs the base-gun tiles and the research of one gun at a time. StateItemGunBasa reads the server
 * time, derives the elapsed seconds and has DrawTile choose each tile's state; the tile under
 * research starts a local countdown that raises result_time once a second. When the time is up,
 * whether a redraw or the countdown notices it, UpdateInvestigate clears the research record and
 * then asks the server to open the gun.
 */
#include "game/armoury/GunCreateManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "backend/Backend.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/armoury/ItemBasaGun.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/services/AdsManager.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
// Holds the value at the int limits instead of letting a large time difference wrap round.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
} // namespace

void GunCreateManager::Awake() {
    instance = this;
    // The two sections reach this manager through their back pointers, so these are set before
    // either section is called.
    BuyBasaGunClass.GunCreateManagerCS = this;
    InvestigateTimeClass.GunCreateManagerCS = this;
}

void GunCreateManager::OnDestroy() {
    // Leaves the pointer alone if another manager has taken it over in the meantime.
    if (instance == this)
        instance = nullptr;
}

std::string GunCreateManager::TimeText(int seconds) {
    // Widened before the sign is turned, since negating the smallest int would overflow.
    long long rest = seconds < 0 ? -static_cast<long long>(seconds) : seconds;
    // 90061 seconds give 1 day and a rest of 3661, written as 1.01:01:01. Below one day the day
    // part is left out.
    long long days = rest / 86400;
    rest %= 86400;
    char buffer[48];
    int h = static_cast<int>(rest / 3600), m = static_cast<int>(rest / 60 % 60), s = static_cast<int>(rest % 60);
    if (days > 0)
        std::snprintf(buffer, sizeof buffer, "%s%lld.%02d:%02d:%02d", seconds < 0 ? "-" : "", days, h, m, s);
    else
        std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:%02d", seconds < 0 ? "-" : "", h, m, s);
    return buffer;
}

std::string GunCreateManager::StatusOf(const FunctionResult &answer) {
    const nlohmann::json &result = answer.result;
    // Reading a string from a JSON value of another type throws, so the shape and the type are
    // checked first.
    if (result.is_object() && result.contains("messageValue") && result["messageValue"].is_string())
        return result["messageValue"].get<std::string>();
    return "";
}

void GunCreateManager::OpenInvistigate(int indexGun) {
    if (!IsKind(indexGun)) {
        Log::Error("Base gun " + std::to_string(indexGun) + " does not exist");
        return;
    }
    // InvestigateGun takes its gun from here, so it acts on the kind opened last.
    IndexItem = indexGun;
    ID_item = GunIds[static_cast<size_t>(indexGun)];
    // The tile's own picture of the kind.
    ItemBasaGun *tile = ItemBasaGunCS[static_cast<size_t>(indexGun)].get();
    Image *picture = tile && tile->iconCun ? tile->iconCun->GetComponent<Image>() : nullptr;
    for (const Ref<Image> &image : icongun)
        if (image && picture)
            image->sprite = picture->sprite;
    if (pricePAgunBasa)
        pricePAgunBasa->text = std::to_string(StaticVariables::Price_BasaGun_PA[static_cast<size_t>(indexGun)]);
    if (priceGLgunBasa)
        priceGLgunBasa->text = std::to_string(StaticVariables::Price_BasaGun_GL[static_cast<size_t>(indexGun)]);
    if (EditMenuCS)
        EditMenuCS->ChoseBasaOpen(2);
}

void GunCreateManager::InvestigateGun() {
    // Kinds are researched strictly in order: with open_basagun at 1, kind 2 passes and any other
    // gets the message instead.
    if (IndexItem == StaticVariables::open_basagun + 1)
        InvestigateTimeClass.GetCloudTime();
    else if (EditMenuCS)
        EditMenuCS->MassageNotifocationArray(6);
}

void GunCreateManager::BuyGun() {
    BuyBasaGunClass.CreateGun();
}

void GunCreateManager::OpenPoupapAdsTime(int index) {
    if (!IsKind(index)) {
        Log::Error("Base gun " + std::to_string(index) + " does not exist");
        return;
    }
    // The video is requested when the popup opens, ahead of the tap that shows it in ADSFunction.
    if (AdsManager::instance)
        AdsManager::instance->CacheRewardedVideo();
    SwitchContentADS(0);
    timeOpenCount = timeOpen[static_cast<size_t>(index)];
    if (price_time_text)
        price_time_text->text = std::to_string(BuyBasaGunClass.goldPrice());
}

void GunCreateManager::ADSFunction(const std::string &key) {
    if (key == "ads" && AdsManager::instance)
        AdsManager::instance->ShowRewardedVideo(AdsManager::ReduceInvestigateTimeId, "none");
    else if (key == "gold")
        BuyBasaGunClass.ReduceInvestigateTime();
}

void GunCreateManager::SwitchContentADS(int index) {
    // An index without a page, such as -1, hides the whole set.
    for (size_t i = 0; i < contentPoupapTimeADS.size(); ++i)
        if (contentPoupapTimeADS[i])
            contentPoupapTimeADS[i]->SetActive(static_cast<int>(i) == index);
}

void GunCreateManager::SpinersState(bool on) {
    for (const Ref<ItemBasaGun> &tile : ItemBasaGunCS)
        if (tile && tile->spiner)
            tile->spiner->SetActive(on);
}

void GunCreateManager::StateItemGunBasa() {
    // The overlay and the spinners stay up across both requests and go once the tiles are drawn.
    StartSuccessful();
    SpinersState(true);
    StableConnectionSecure::Arm();
    Ref<GunCreateManager> self(this);
    BackendClient::Failure failed = [self](const BackendError &e) {
        if (self)
            self->OnLoginFailure(e);
    };
    // The answer is not read: the slot reload has just loaded the research state.
    Backend::Client().GetUserData(
        {"TimeBasaGun"},
        [self, failed](const UserDataMap &) {
            // Closes the first request's pair before the second request opens its own.
            StableConnectionSecure::Disarm();
            StableConnectionSecure::Arm();
            Backend::Client().GetServerTime(
                [self](int64_t now) {
                    // Both times come from the server side, so the device clock has no influence.
                    // A start of 1000 and a current time of 1045 give 45 seconds.
                    self->result_time = ClampToInt(now - StaticVariables::Time_Investigate_Gun);
                    Log::Info("Research time: " + std::to_string(self->result_time));
                    StableConnectionSecure::Disarm();
                    // Has to follow the line that sets result_time, because DrawTile compares it
                    // with the research time.
                    for (int k = 0; k < KindCount; ++k)
                        self->DrawTile(k);
                    self->SendingSuccessful();
                    self->SpinersState(false);
                },
                failed, self->Guard());
        },
        failed, Guard());
}

void GunCreateManager::DrawTile(int index) {
    ItemBasaGun *tile = ItemBasaGunCS[static_cast<size_t>(index)].get();
    if (!tile)
        return;
    size_t k = static_cast<size_t>(index);
    // Kinds open in order, so an index up to open_basagun is already open and needs no level or
    // time check.
    if (index <= StaticVariables::open_basagun) {
        tile->ItemGunBasaControll(0);
        return;
    }
    if (tile->lvlTExt)
        tile->lvlTExt->text = std::to_string(lvlOpen[k]);
    // The level is tested before the research, so a kind above the player's level gets state 3
    // whatever the research record says.
    if (StaticVariables::Level < lvlOpen[k]) {
        tile->ItemGunBasaControll(3);
    } else if (GunIds[k] != StaticVariables::Time_Investigate_GunName) {
        // Either another kind is under research or none is.
        tile->ItemGunBasaControll(2);
    } else if (result_time < timeOpen[k]) {
        tile->ItemGunBasaControll(1);
        // With a research time of 60 and 45 seconds gone, the tile starts at 00:00:15.
        if (tile->time_text)
            tile->time_text->text = TimeText(timeOpen[k] - result_time);
        // The gun ids differ, so at most one tile gets here in a redraw and a single timer is
        // enough.
        StartLocalTimer(index, tile->time_text);
    } else {
        // The time had run out before this redraw, so no countdown is started and the finish is
        // reported from here.
        tile->ItemGunBasaControll(0);
        UpdateInvestigate();
        if (tile->time_text)
            tile->time_text->text = "Изучено";
    }
}

void GunCreateManager::StartLocalTimer(int index, Ref<Text> text_time) {
    if (!IsKind(index)) {
        Log::Error("Base gun " + std::to_string(index) + " does not exist");
        return;
    }
    // Two running countdowns would both raise result_time and make the time pass twice as fast.
    StopLocalTimer();
    // A finished countdown leaves this false, and the new loop would then end before its first
    // step.
    b_time = true;
    looptime = StartRoutine(LocalTimer(index, text_time));
}

void GunCreateManager::StopLocalTimer() {
    if (looptime)
        StopRoutine(looptime);
    looptime = {};
}

Routine GunCreateManager::LocalTimer(int index, Ref<Text> text_time) {
    size_t k = static_cast<size_t>(index);
    while (b_time) {
        // Drawn before the test, so a count that reaches the end exactly still shows 00:00:00.
        if (text_time)
            text_time->text = TimeText(timeOpen[k] - result_time);
        if (result_time >= timeOpen[k]) {
            // The finished tile is found by the id under research, not by the index the timer was
            // started with.
            for (size_t i = 0; i < ItemBasaGunCS.size(); ++i)
                if (ItemBasaGunCS[i] && GunIds[i] == StaticVariables::Time_Investigate_GunName)
                    ItemBasaGunCS[i]->ItemGunBasaControll(0);
            UpdateInvestigate();
            // Ends the loop after this step, so one countdown reports its finish once.
            b_time = false;
        } else {
            // Between server reads the elapsed time is only counted here; the next
            // StateItemGunBasa replaces it with the server's value.
            result_time += 1;
        }
        co_await WaitSecondsRealtime{1.0f};
    }
}

void GunCreateManager::UpdateInvestigate() {
    StableConnectionSecure::Arm();
    Ref<GunCreateManager> self(this);
    // The record is cleared first, and OpenBaseGun runs only after that write succeeded. "none"
    // matches no gun id, so once it is loaded DrawTile finds no kind under research.
    Backend::Client().UpdateUserData(
        {{"TimeBasaGun", "999999"}, {"InvestigateGun", "none"}}, UserDataPermission::Private,
        [self] {
            Log::Info("Clear");
            if (MobileNotificationManager::instance)
                MobileNotificationManager::instance->CancelNotification("baseInvest");
            StableConnectionSecure::Disarm();
            StableConnectionSecure::Arm();
            Backend::Client().ExecuteFunction(
                "OpenBaseGun", nullptr,
                [](const FunctionResult &answer) {
                    for (const std::string &line : answer.logs)
                        Log::Info(line);
                    StableConnectionSecure::Disarm();
                    Log::Info("FULL RESULT: " + StatusOf(answer));
                },
                [self](const BackendError &e) {
                    if (self)
                        self->OnLoginFailure(e);
                },
                self->Guard());
        },
        [](const BackendError &) { Log::Error("Error update new player data"); }, Guard());
}

void GunCreateManager::DisableWindowCreateGun() {
    b_time = true;
}

// The edit screen's overlay object is the hub's blank window; the text line on it is left alone.
void GunCreateManager::StartSuccessful() {
    if (EditMenuCS && EditMenuCS->blankWindow)
        EditMenuCS->blankWindow->SetActive(true);
}

void GunCreateManager::SendingSuccessful() {
    if (EditMenuCS && EditMenuCS->blankWindow)
        EditMenuCS->blankWindow->SetActive(false);
}

void GunCreateManager::OnLoginFailure(const BackendError &error) {
    Log::Warning("Something went wrong with your first API call.  :(");
    Log::Error("Here's some debug information:");
    Log::Error(error.message);
}

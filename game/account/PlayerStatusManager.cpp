/*
 * Runs the menu's start-up chain, one backend request after another: version news, then a pending
 * battle reward, then a level reward. A usable answer leads to the next step, and the chain pauses
 * while a news or reward window is open until FinishNews, ApplyReward or ApplyLevelReward is
 * called. Both rewards share the same amount fields: the server's log lines fill them, and the
 * claims and the particles read them. Overlay is switched on while steps run and off when a window
 * opens or the chain ends, which chainEnded records.
 */
#include "game/account/PlayerStatusManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/foundation/AnsweredChanges.h"
#include "game/armoury/RewardBattleMenu.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/services/AnalyticsManager.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace {
// Pairs the name the server logs with the field it fills, so one loop can parse all of them.
struct RewardName {
    const char *name;
    int PlayerStatusManager::*field;
};
// goldReward is listed for the level reward; ParseRewardLines passes over it for a battle reward,
// and BattleAmounts leaves it out.
const RewardName RewardNames[] = {
    {"glueReward", &PlayerStatusManager::glueReward}, {"paperReward", &PlayerStatusManager::paperReward},
    {"goldReward", &PlayerStatusManager::goldReward}, {"b1Reward", &PlayerStatusManager::b1Reward},
    {"b2Reward", &PlayerStatusManager::b2Reward},     {"b3Reward", &PlayerStatusManager::b3Reward},
    {"b4Reward", &PlayerStatusManager::b4Reward},     {"b5Reward", &PlayerStatusManager::b5Reward},
    {"b6Reward", &PlayerStatusManager::b6Reward}};

// The function's "messageValue"; nothing when the result is no JSON object (the step stops there).
std::optional<std::string> MessageValue(const FunctionResult &result) {
    if (!result.result.is_object()) {
        Log::Error("The server function answered no JSON object");
        return std::nullopt;
    }
    // A missing or non-text value gives an empty text rather than nothing, so the caller goes on;
    // ApplyReward then counts the reward as not paid.
    auto value = result.result.find("messageValue");
    return value != result.result.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before the
// cast because converting a double outside the range of int is undefined; 3e9 gives INT_MAX.
int Truncated(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The sum is made in double, so a balance near INT_MAX stops at that limit instead of overflowing.
void Add(int slot, int amount) {
    int &balance = StaticVariables::currency_virtual[static_cast<size_t>(slot)];
    balance = Truncated(static_cast<double>(balance) + amount);
}

// "%g" drops trailing zeros: 4.0 becomes "4" and 1.5 stays "1.5".
std::string MultiplierText(float multiplier) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(multiplier));
    return buffer;
}

// A flag read only for "true": a missing key counts as not set.
bool FlagSet(const UserDataMap &data, const std::string &key) {
    auto found = data.find(key);
    if (found == data.end()) {
        Log::Warning("User data '" + key + "' is missing; counted as not set");
        return false;
    }
    // The match is exact, so "True" or "1" counts as not set.
    return found->second.value == "true";
}
} // namespace

// The menu's method names do not read as show and hide: StartSuccessful puts the overlay up and
// SendingSuccessful takes it down. Without an edit menu nothing happens.
void PlayerStatusManager::Overlay(bool shown) {
    if (EditMenu *menu = FindObjectOfType<EditMenu>())
        shown ? menu->StartSuccessful() : menu->SendingSuccessful();
}

void PlayerStatusManager::Arm() {
    StableConnectionSecure::Arm();
}

void PlayerStatusManager::Disarm() {
    StableConnectionSecure::Disarm();
}

void PlayerStatusManager::Sound(const std::string &code) {
    if (SoundManagerUI *sounds = FindObjectOfType<SoundManagerUI>())
        sounds->PlayAudioEvent(code);
}

void PlayerStatusManager::MenuTutorialEvent() {
    if (attributesOfChanges)
        attributesOfChanges->PressedMenuTutorial(0);
}

void PlayerStatusManager::RedrawStatistics() {
    if (attributesOfChanges)
        attributesOfChanges->statistic_section.LoadText();
}

// The order is a contract: battleBase, paid, the labels in AppendMultiReward and paidNames in
// ApplyReward are all indexed by it, so a change here must be made in each of them. The pointers
// lead into this object, so writing through them changes the reward fields.
std::array<int *, 8> PlayerStatusManager::BattleAmounts() {
    return {&glueReward, &paperReward, &b1Reward, &b2Reward, &b3Reward, &b4Reward, &b5Reward, &b6Reward};
}

// The overlay goes up here, before Start sends the first request.
void PlayerStatusManager::Awake() {
    Overlay(true);
}

void PlayerStatusManager::Start() {
    watchedVideo = false;
    CheckNews();
}

void PlayerStatusManager::CheckNews() {
    float client = GameCloudPreference::instance ? GameCloudPreference::instance->clientVersion : 0.0f;
    if (StaticVariables::playerVersion >= client)
        CheckPlayerBattleReward();
    else
        ShowNews();
}

void PlayerStatusManager::ShowNews() {
    Overlay(true);
    Arm();
    Ref<PlayerStatusManager> self(this);
    Backend::Client().GetTitleNews(
        1,
        [self](const std::vector<TitleNewsItem> &news) {
            // The title doubles as the version the news belongs to, so an unreadable one is
            // handled like no news at all and the chain continues.
            std::optional<double> title = news.empty() ? std::nullopt : ProfileText::Decimal(news.front().title);
            if (!title) {
                Log::Warning(news.empty() ? "No news item; the version is brought up to date without news"
                                          : "The news title '" + news.front().title + "' is not a version number");
                self->Disarm();
                self->FinishNews();
                return;
            }
            // The player's version already covers this news; only the recorded version still has
            // to be raised to the client's.
            if (static_cast<double>(StaticVariables::playerVersion) >= *title) {
                self->Disarm();
                self->FinishNews();
                return;
            }
            Canvas *canvas = FindObjectOfType<Canvas>();
            GameObject *panel = canvas ? canvas->FindChild("Windows over/newsPanel") : nullptr;
            if (panel) {
                panel->SetActive(true);
                // Any setting other than "RU", including the "NONE" default, selects the English
                // text.
                std::string key = PlayerPrefs::GetString("settings_Language", "NONE") == "RU" ? "RU" : "EN";
                // With exceptions turned off, a malformed body gives a discarded value that is no
                // object, so the panel opens with the text it had.
                nlohmann::json body = nlohmann::json::parse(news.front().body, nullptr, false);
                Transform *label = panel->transform()->Find("Text");
                Text *text = label ? label->gameObject()->GetComponent<Text>() : nullptr;
                if (text && body.is_object() && body.contains(key)) {
                    const nlohmann::json &value = body[key];
                    text->text = news.front().title + "\n\n<size=50>" +
                                 (value.is_string() ? value.get<std::string>() : value.dump()) + "</size>";
                }
                Transform *apply = panel->transform()->Find("apply BTN");
                if (Button *button = apply ? apply->gameObject()->GetComponent<Button>() : nullptr) {
                    // Listeners from an earlier showing are removed first, or one press would run
                    // FinishNews several times.
                    button->onClick.RemoveAllListeners();
                    button->onClick.AddListener([self] {
                        if (self)
                            self->FinishNews();
                    });
                }
            }
            // The overlay comes off so the panel can be used; the chain now waits for the button.
            self->Overlay(false);
            self->Disarm();
        },
        [](const BackendError &) { Log::Info("Can't load news"); }, Guard());
}

// Reports the running client's version, not the one in the news title. The local copy changes only
// after the server has answered, so a failed call leaves it as it was.
void PlayerStatusManager::FinishNews() {
    Overlay(true);
    Arm();
    float client = GameCloudPreference::instance ? GameCloudPreference::instance->clientVersion : 0.0f;
    Ref<PlayerStatusManager> self(this);
    Backend::Client().ExecuteFunction(
        "UpdatePlayerVersion", {{"Version", client}},
        [self, client](const FunctionResult &) {
            StaticVariables::playerVersion = client;
            self->Disarm();
            self->CheckPlayerBattleReward();
        },
        [](const BackendError &) { Log::Info("Can't update player news"); }, Guard());
}

void PlayerStatusManager::CheckPlayerBattleReward() {
    Overlay(true);
    Arm();
    Ref<PlayerStatusManager> self(this);
    Backend::Client().GetUserData(
        {"hasReward"},
        [self](const UserDataMap &data) {
            if (FlagSet(data, "hasReward")) {
                Log::Info("WE HAVE A REWARD to player");
                // Disarm comes before the next step, because that step arms again; the opposite
                // order would disarm its request. The other answers in the chain follow the same
                // order.
                self->Disarm();
                self->GetBattleReward();
                return;
            }
            Log::Info("NO REWARDS to player");
            self->Disarm();
            // Without a reward the tutorial event fires here; with one it waits until ApplyReward
            // has been answered.
            self->MenuTutorialEvent();
            self->CheckPlayerNewLevel();
        },
        [](const BackendError &) { Log::Info("Reading the variable 'hasReward' failed"); }, Guard());
}

void PlayerStatusManager::GetBattleReward() {
    Arm();
    Ref<PlayerStatusManager> self(this);
    Backend::Client().ExecuteFunction(
        "GetReward", {{"ChanceToGetBP", std::to_string(Random::Range(0, 100))}},
        [self](const FunctionResult &r) {
            std::optional<std::string> message = MessageValue(r);
            if (!message)
                return;
            Log::Info("FULL RESULT: " + *message);
            // Gold is switched off for a battle: a "goldReward" line is skipped and the field
            // keeps its value.
            self->ParseRewardLines(r.logs, false);
            std::array<int *, 8> amounts = self->BattleAmounts();
            // The unmultiplied amounts are kept aside now, as AppendMultiReward computes from them
            // and ApplyReward falls back on them.
            for (size_t i = 0; i < amounts.size(); ++i)
                self->battleBase[i] = *amounts[i];
            if (self->rewardMenuBattle)
                self->rewardMenuBattle->SetActive(true);
            self->Sound("1,1");
            self->Overlay(false);
            self->Disarm();
        },
        [](const BackendError &) { Log::Info("Error on GetReward"); }, Guard());
}

// The log carries a name on one line and its amount on the next: "b1Reward" followed by "12" sets
// b1Reward to 12. Other lines are ignored, a repeated name takes its last readable amount, and a
// name that never appears leaves its field unchanged.
void PlayerStatusManager::ParseRewardLines(const std::vector<std::string> &logs, bool withGold) {
    for (size_t i = 0; i < logs.size(); ++i) {
        for (const RewardName &wanted : RewardNames) {
            if (logs[i] != wanted.name || (!withGold && wanted.field == &PlayerStatusManager::goldReward))
                continue;
            if (i + 1 >= logs.size()) {
                Log::Warning(std::string("Reward '") + wanted.name + "' has no amount line");
                continue;
            }
            Log::Info(logs[i] + " " + logs[i + 1]);
            std::optional<double> amount = ProfileText::Decimal(logs[i + 1]);
            // An amount that is not finite or does not fit an int is refused rather than clamped,
            // and the field keeps its former value.
            if (!amount || !std::isfinite(*amount) || std::fabs(*amount) > INT_MAX) {
                Log::Error(std::string("Reward '") + wanted.name + "' amount '" + logs[i + 1] + "' is unreadable");
                continue;
            }
            this->*wanted.field = Truncated(*amount);
        }
    }
}

// Applies the multiplier to the displayed amounts and notes that the video was watched, which
// later selects the analytics event. No balance changes here; that waits for ApplyReward.
void PlayerStatusManager::AppendMultiReward() {
    watchedVideo = true;
    Log::Info("Append reward with multi: " + MultiplierText(rewardMulti));
    const char *labels[] = {"glue: ", "paper: ", "b1: ", "b2: ", "b3: ", "b4: ", "b5: ", "b6: "};
    std::array<int *, 8> amounts = BattleAmounts();
    // Each amount is computed from battleBase, not from itself, so a second call does not multiply
    // twice: a base of 15 at 1.5 gives 22.5, cut to 22, every time.
    for (size_t i = 0; i < amounts.size(); ++i) {
        *amounts[i] = Truncated(static_cast<double>(battleBase[i]) * rewardMulti);
        Log::Info(labels[i] + std::to_string(*amounts[i]));
    }
    if (rewardMenuBattle)
        if (RewardBattleMenu *window = rewardMenuBattle->GetComponent<RewardBattleMenu>())
            window->UpdateMenuState();
}

// Claims the amounts as they stand, multiplied or not. The local balances move only after the
// server's answer, and by what that answer says was paid.
void PlayerStatusManager::ApplyReward() {
    Overlay(true);
    Arm();
    nlohmann::json record = {{"GlueReward", glueReward}, {"PaperReward", paperReward}, {"B1Reward", b1Reward},
                             {"B2Reward", b2Reward},     {"B3Reward", b3Reward},       {"B4Reward", b4Reward},
                             {"B5Reward", b5Reward},     {"B6Reward", b6Reward}};
    Ref<PlayerStatusManager> self(this);
    Backend::Client().ExecuteFunction(
        "AppendReward", record,
        [self](const FunctionResult &r) {
            std::optional<std::string> message = MessageValue(r);
            if (!message)
                return;
            Log::Info("FULL RESULT: " + *message + " Applied rewarde in back-end");
            // The backend pays a multiplied reward only when it matches the roulette, and the pending one
            // only once: the local balances mirror what it actually paid.
            std::array<int, 8> paid{};
            bool credited = true;
            std::array<int *, 8> amounts = self->BattleAmounts();
            if (*message == "GOOD") {
                for (size_t i = 0; i < paid.size(); ++i)
                    paid[i] = *amounts[i];
            } else if (*message == "ADJUSTED") {
                // The reward was paid without the multiplier: a base of 10 at 4 counts as 10, not
                // 40, unless the loop below finds an amount in the answer.
                paid = self->battleBase;
            } else {
                Log::Warning("The battle reward was not paid: " + *message);
                credited = false;
            }
            // The server answers what it paid (the pending reward times its own roulette draw) and the
            // balances after it; the window's amounts and the counters show those.
            static const char *const paidNames[] = {"GlueReward", "PaperReward", "B1Reward", "B2Reward",
                                                    "B3Reward",   "B4Reward",    "B5Reward", "B6Reward"};
            // An amount named in the answer replaces both the assumed payment and the displayed
            // one; a missing or non-integer entry leaves both alone.
            for (size_t i = 0; credited && i < paid.size(); ++i)
                if (r.result.contains(paidNames[i]) && r.result[paidNames[i]].is_number_integer())
                    *amounts[i] = paid[i] = r.result[paidNames[i]].get<int>();
            // Adding by hand is the fallback for an answer whose balances could not be applied;
            // doing both would count the reward twice. For an unpaid reward, paid is all zeros and
            // the additions change nothing.
            if (!credited || !AnsweredChanges::Apply(r.result)) {
                Add(StaticVariables::GL, paid[0]);
                Add(StaticVariables::PA, paid[1]);
                // Counts on the slots B1 to B6 being consecutive and on paid holding them from
                // index 2: b = 3 adds paid[5] to B1 + 3.
                for (int b = 0; b < 6; ++b)
                    Add(StaticVariables::B1 + b, paid[static_cast<size_t>(2 + b)]);
            }
            self->RedrawStatistics();
            // Neither event is sent for a reward that was not paid.
            if (AnalyticsManager *analytics = credited ? AnalyticsManager::instance : nullptr) {
                if (self->watchedVideo)
                    analytics->RewardedVideoX4Success(MultiplierText(self->rewardMulti));
                else
                    analytics->RewardedVideoX4Fail();
            }
            self->Disarm();
            self->CheckPlayerNewLevel();
            // The particles take their numbers from the shared reward fields, so they must run
            // before a level reward's answer overwrites those.
            self->Particles();
            self->MenuTutorialEvent();
        },
        [](const BackendError &) { Log::Info("Error on GetReward"); }, Guard());
}

// The last check of the chain. Without a new level the overlay comes off and the chain ends here;
// otherwise it ends in ApplyLevelReward.
void PlayerStatusManager::CheckPlayerNewLevel() {
    Arm();
    Ref<PlayerStatusManager> self(this);
    Backend::Client().GetUserData(
        {"newLevel"},
        [self](const UserDataMap &data) {
            if (FlagSet(data, "newLevel")) {
                Log::Info("You have a new level");
                self->Disarm();
                self->GetLevelReward();
                return;
            }
            self->Disarm();
            self->Overlay(false);
            self->chainEnded = true;
            Log::Info("no new level");
        },
        [](const BackendError &) { Log::Info("Reading the variable 'newLevel' failed"); }, Guard());
}

void PlayerStatusManager::GetLevelReward() {
    Arm();
    Ref<PlayerStatusManager> self(this);
    Backend::Client().ExecuteFunction(
        "GetLevelReward", nullptr,
        [self](const FunctionResult &r) {
            std::optional<std::string> message = MessageValue(r);
            if (!message)
                return;
            Log::Info("FULL RESULT: " + *message);
            // A level reward may include gold, so that line is read as well.
            self->ParseRewardLines(r.logs, true);
            if (self->rewardMenuLevel)
                self->rewardMenuLevel->SetActive(true);
            self->Sound("6,1");
            if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
                hub->FireWork();
            self->Overlay(false);
            self->Disarm();
        },
        [](const BackendError &) { Log::Info("Error on GetLevelReward"); }, Guard());
}

// Claims the level reward. The answer's message is the level number itself, and comparing it with
// the local level shows whether anything was paid: with level 4 held here, "5" means paid and "4"
// means not.
void PlayerStatusManager::ApplyLevelReward() {
    Overlay(true);
    Arm();
    nlohmann::json record = {{"GlueReward", glueReward}, {"PaperReward", paperReward}, {"GoldReward", goldReward},
                             {"B1Reward", b1Reward},     {"B2Reward", b2Reward},       {"B3Reward", b3Reward},
                             {"B4Reward", b4Reward},     {"B5Reward", b5Reward},       {"B6Reward", b6Reward}};
    Ref<PlayerStatusManager> self(this);
    Backend::Client().ExecuteFunction(
        "LevelUp", record,
        [self](const FunctionResult &r) {
            std::optional<std::string> message = MessageValue(r);
            if (!message)
                return;
            std::optional<int> level = ProfileText::Int(*message);
            if (!level) {
                Log::Error("LevelUp answered '" + *message + "', not a level");
                return;
            }
            Log::Info("FULL RESULT: " + *message + " Applied rewarde in back-end");
            // The backend answers the level it holds; only a raised level was paid.
            if (*level > StaticVariables::Level && AnsweredChanges::Apply(r.result)) {
                // The balances after the level's reward, as the server paid it.
                StaticVariables::Level = *level;
                if (AnalyticsManager *analytics = AnalyticsManager::instance)
                    analytics->GetLevel(*level);
            } else if (*level > StaticVariables::Level) {
                // Reached when the level rose but the answer's balances could not be applied, so
                // the displayed amounts are added one by one instead.
                Add(StaticVariables::B1, self->b1Reward);
                Add(StaticVariables::B2, self->b2Reward);
                Add(StaticVariables::B3, self->b3Reward);
                Add(StaticVariables::B4, self->b4Reward);
                Add(StaticVariables::B5, self->b5Reward);
                Add(StaticVariables::B6, self->b6Reward);
                Add(StaticVariables::GL, self->glueReward);
                Add(StaticVariables::GO, self->goldReward);
                Add(StaticVariables::PA, self->paperReward);
                StaticVariables::Level = *level;
                if (AnalyticsManager *analytics = AnalyticsManager::instance)
                    analytics->GetLevel(*level);
            } else {
                Log::Warning("The level reward was not paid; the level stays " + *message);
            }
            // Refreshed in all three cases, so the section is redrawn even when the level did not
            // change.
            if (self->attributesOfChanges)
                self->attributesOfChanges->statistic_section.LoadModeGame();
            self->RedrawStatistics();
            self->Disarm();
            self->Overlay(false);
            self->chainEnded = true;
            self->Particles();
        },
        [](const BackendError &) { Log::Info("Error onApplyLevelReward"); }, Guard());
}

void PlayerStatusManager::Particles() {
    EffectParticle(paperReward, goldReward, glueReward, b1Reward, b2Reward, b3Reward, b4Reward, b5Reward, b6Reward);
}

// The target expects paper, gold, glue and then b1 to b6, which is not the order of BattleAmounts;
// with nine plain ints the compiler would not notice a swap.
void PlayerStatusManager::EffectParticle(int paper, int gold, int glue, int b1, int b2, int b3, int b4, int b5,
                                         int b6) {
    if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>())
        menu->ApplyParticleTarget({paper, gold, glue, b1, b2, b3, b4, b5, b6});
}

// Removes only the local preference; the backend is not told.
void PlayerStatusManager::ResetTutorial() {
    PlayerPrefs::DeleteKey("FirstTime");
}

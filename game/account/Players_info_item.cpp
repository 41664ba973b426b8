/*
 * Two chained backend requests fill one card window. SelectInfoPlayer raises the wait overlay and
 * starts LoadPlayerDataPart1, which stores the balances in this component; only when all of them
 * could be read does it go on to LoadPlayerDataPart2. That second step reads user data and
 * statistics, writes the texts and pictures, and opens the window last, so the card appears
 * already filled. Each step arms the connection timer for its own request and disarms it once its
 * answer has been used.
 */
#include "game/account/Players_info_item.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/WindowsOverMenu.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
// The nine items the owner may hide, in the order of its visibility flags.
const char *const HiddenItems[] = {
    "body/statistic/victory",    "body/statistic/lose",     "body/statistic/open upgrade",
    "body/statistic/create gun", "body/statistic/sell gun", "body/resursec/item paper",
    "body/resursec/item glue",   "body/resursec/item gold", "body/resursec/item drawing"};

// The overlay belongs to the edit menu; with no edit menu in the scene the call does nothing.
void Overlay(bool shown) {
    if (EditMenu *menu = FindObjectOfType<EditMenu>())
        shown ? menu->StartSuccessful() : menu->SendingSuccessful();
}

// An amount member: a number or a decimal text; absent counts as 0. Nothing when it is anything else.
std::optional<int> Amount(const nlohmann::json &result, const char *member) {
    // A missing member and an unusable one are told apart: missing gives 0 and loading goes on,
    // while unusable gives nothing and makes the caller stop.
    auto found = result.find(member);
    if (found == result.end())
        return 0;
    // Fractions such as 5.0 are not integers to the JSON library, so they are refused like any
    // other wrong type.
    if (found->is_number_integer()) {
        long long value = found->get<long long>();
        // Checked while still 64 bits wide, since narrowing first would hide the overflow:
        // 3000000000 falls through to the error below instead of turning into some other int.
        if (value >= INT_MIN && value <= INT_MAX)
            return static_cast<int>(value);
    } else if (found->is_string()) {
        if (std::optional<int> value = ProfileText::Int(found->get<std::string>()))
            return value;
    }
    Log::Error(std::string("GetUserVirtualCurrency: '") + member + "' is " + found->dump() + ", not an amount");
    return std::nullopt;
}

// Finds a component by its path below the window. A missing child and a child without that
// component both give null, so callers test one result and skip that piece of the card.
template <class T> T *Part(GameObject *window, const std::string &path) {
    Transform *found = window->transform()->Find(path);
    return found ? found->gameObject()->GetComponent<T>() : nullptr;
}

void SetText(GameObject *window, const std::string &path, const std::string &value) {
    if (Text *text = Part<Text>(window, path))
        text->text = value;
}
} // namespace

WindowsOverMenu *Players_info_item::OverMenu() {
    // The scene is searched only while the cached reference is empty; the result can still be
    // null, and callers check for it.
    if (!m_WindowsOverMenu)
        m_WindowsOverMenu = FindObjectOfType<WindowsOverMenu>();
    return m_WindowsOverMenu.get();
}

void Players_info_item::SelectInfoPlayer(bool state) {
    if (state) {
        // Opening only starts the load. The window itself is activated at the end of
        // LoadPlayerDataPart2, so until then whatever was on screen stays under the overlay.
        Overlay(true);
        LoadPlayerDataPart1();
        return;
    }
    // Closing hides the card and its back button separately, as each reference may be unset on its
    // own.
    if (WindowsOverMenu *over = OverMenu()) {
        if (over->player_info)
            over->player_info->SetActive(false);
        if (over->btn_back_player_info)
            over->btn_back_player_info->SetActive(false);
    }
}

void Players_info_item::LoadPlayerDataPart1() {
    StableConnectionSecure::Arm();
    // The callbacks run later, so they hold a Ref to this component instead of a bare this.
    Ref<Players_info_item> self(this);
    Backend::Client().ExecuteFunction(
        "GetUserVirtualCurrency", {{"OtherPlayerId", playerID}},
        [self](const FunctionResult &r) {
            if (!r.result.is_object()) {
                Log::Error("GetUserVirtualCurrency answered no JSON object");
                return;
            }
            auto message = r.result.find("messageValue");
            Log::Info("FULL RESULT: " +
                      (message != r.result.end() && message->is_string() ? message->get<std::string>() : ""));
            // Six ints can add up to more than an int holds, so the sum is kept in 64 bits and
            // clamped when stored: six times 2147483647 is 12884901882 and is stored as
            // 2147483647.
            long long drawings = 0;
            for (const char *member : {"b1", "b2", "b3", "b4", "b5", "b6"}) {
                std::optional<int> amount = Amount(r.result, member);
                if (!amount)
                    return;
                drawings += *amount;
            }
            // All three are read before the test below, so every bad one of them gets its own log
            // line.
            std::optional<int> glue = Amount(r.result, "glueCurrency"), paper = Amount(r.result, "paperCurrency"),
                               gold = Amount(r.result, "goldCurrency");
            if (!glue || !paper || !gold)
                return;
            // The fields are written only after every amount has been read, so a bad answer never
            // leaves a mix of two players' balances.
            self->bluePrints = static_cast<int>(std::clamp<long long>(drawings, INT_MIN, INT_MAX));
            self->glue = *glue;
            self->paper = *paper;
            self->gold = *gold;
            // Disarmed before the second step, which arms the timer again for its own request.
            StableConnectionSecure::Disarm();
            self->LoadPlayerDataPart2();
        },
        [self](const BackendError &) {
            Overlay(false);
            Log::Info("ERROR Load Player Currency id: " + self->playerID);
        },
        Guard());
}

void Players_info_item::LoadPlayerDataPart2() {
    StableConnectionSecure::Arm();
    Ref<Players_info_item> self(this);
    Backend::Client().GetPlayerCombinedInfo(
        playerID,
        [self](const PlayerCombinedInfo &info) {
            const std::string &id = self->playerID;
            // Fewer than two user data entries is taken as a deleted account: the overlay comes
            // down and the card is not opened.
            if (info.userData.size() < 2) {
                Overlay(false);
                StableConnectionSecure::Disarm();
                Log::Info("Player was deleted: " + id);
                return;
            }
            // Looks up one required entry and logs its absence. The three lookups below all run
            // before the test, so two missing keys give two log lines.
            auto value = [&](const char *key) -> std::optional<std::string> {
                auto found = info.userData.find(key);
                if (found == info.userData.end()) {
                    Log::Error("Card of " + id + ": user data '" + key + "' is missing");
                    return std::nullopt;
                }
                return found->second.value;
            };
            std::optional<std::string> visibility = value("Visibility"), icon = value("IconID"),
                                       region = value("Region");
            if (!visibility || !icon || !region)
                return;
            // The avatar is parsed before any widget is touched, so a bad value leaves the card's
            // previous contents whole.
            std::optional<int> avatar = ProfileText::Int(*icon);
            if (!avatar) {
                Log::Error("Card of " + id + ": 'IconID' holds '" + *icon + "', not an integer");
                return;
            }
            // A non-null window implies a non-null over, which is why over is used further down
            // without another check.
            WindowsOverMenu *over = self->OverMenu();
            GameObject *window = over ? over->player_info.get() : nullptr;
            if (!window) {
                Log::Error("The menu has no player card window");
                return;
            }
            // A statistic the player does not have yet is not an error and shows as 0.
            auto statistic = [&](const std::string &name) {
                for (const StatisticValue &s : info.statistics)
                    if (s.name == name)
                        return s.value;
                return 0;
            };
            SetText(window, "body/player info/player name/Text", self->nickName);
            // The picture changes only if the menu, the sprite and the image are all found;
            // otherwise the image keeps its former sprite.
            if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>())
                if (SpritePtr picture = menu->GetAvatar(*avatar))
                    if (Image *image = Part<Image>(window, "body/avatar/Item Background/Item image"))
                        image->sprite = picture;
            SetText(window, "body/player info/clan name/name", "-");
            SetText(window, "body/lvl/lvl icon/Text/lvl text", std::to_string(statistic("Level")));
            SetText(window, "body/lvl/damage icon/Text/damage text", std::to_string(statistic("AmountDamage")));
            // Sprite index by region: EN is 1, CN is 2, DE is 3, and any other text falls back to
            // 0.
            int flag = *region == "EN" ? 1 : *region == "CN" ? 2 : *region == "DE" ? 3 : 0;
            if (AssetManager::instance)
                if (Image *image = Part<Image>(window, "body/player info/region/icon flag"))
                    image->sprite = AssetManager::instance->GetRegionSprite(flag);

            // Must keep the order of HiddenItems, because one index picks the path, the value and
            // the flag. The last four come from the fields LoadPlayerDataPart1 filled.
            const int values[] = {statistic("Wins"),
                                  statistic("Losses"),
                                  statistic("UpgradeProgress"),
                                  statistic("GunsMade"),
                                  statistic("GunsSold"),
                                  self->paper,
                                  self->glue,
                                  self->gold,
                                  self->bluePrints};
            // With "1,0,1" items 0 and 2 are shown, item 1 is hidden by its flag, and items 3 to 8
            // are hidden because the list ends before them.
            std::vector<std::string> flags = ProfileText::Split(*visibility);
            // An item the flags do not cover is hidden too, so the last card's values never show on this one.
            for (size_t i = 0; i < std::size(HiddenItems); ++i) {
                bool shown = i < flags.size() && flags[i] == "1";
                std::string item = HiddenItems[i];
                SetText(window, item + "/count Text", shown ? std::to_string(values[i]) : "");
                // The mark is the reverse of the value: it is switched on where the count was
                // blanked.
                if (Transform *mark = window->transform()->Find(item + "/visibleImage"))
                    mark->gameObject()->SetActive(!shown);
            }
            Overlay(false);
            window->SetActive(true);
            if (over->btn_back_player_info)
                over->btn_back_player_info->SetActive(true);
            StableConnectionSecure::Disarm();
            Log::Info("Success Load Player Data id: " + id);
        },
        [self](const BackendError &) {
            // A failed request takes the overlay down and leaves the window unopened.
            Overlay(false);
            Log::Info("ERROR Load Player Data id: " + self->playerID);
        },
        Guard());
}

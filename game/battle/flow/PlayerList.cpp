/*
 * Rebuilds the roster from nothing at a fixed interval: UpdateList zeroes both counters, deals the
 * relay's players into slots, then the game manager's bots after them. The two counters double as
 * the index of the next slot to fill on their side, so Fill depends on UpdateList having reset
 * them first.
 */
#include "PlayerList.h"

#include "GameManager.h"
#include "HealthUI.h"
#include "engine/Engine.h"
#include "game/foundation/AssetManager.h"
#include "relay/Relay.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
template <class T> T *Part(GameObject *slot, const std::string &path) {
    // A missing child gives null just like a missing component, so callers need a single test for
    // both.
    Transform *child = slot->transform()->Find(path);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}
} // namespace

void PlayerList::Start() {
    // From zero, the first frame that takes any time makes the timer negative and fills the list
    // without waiting a full period.
    timer = 0;
    for (auto *list : {&myTeam, &enemies})
        for (const Ref<GameObject> &slot : *list)
            if (slot)
                if (Image *flag = Part<Image>(slot.get(), "flag"))
                    flag->SetEnabled(false);
}

void PlayerList::Update() {
    timer -= Time::deltaTime;
    if (timer < 0) {
        UpdateList();
        // Setting the full period, instead of adding it, drops the overshoot: a frame of 1 s
        // causes one refresh, not five.
        timer = RefreshSeconds;
    }
}

int PlayerList::FlagIndex(const std::string &region) {
    if (region == "EN")
        return 1;
    if (region == "CN")
        return 2;
    if (region == "DE")
        return 3;
    return 0;
}

void PlayerList::Fill(bool ownSide, const std::string &name, const std::string &region, int iconId) {
    std::vector<Ref<GameObject>> &list = ownSide ? myTeam : enemies;
    int &count = ownSide ? myTeamCount : enemyTeamCount;
    // A full side ignores further participants and keeps the index below in range: with 3 slots,
    // the fourth name is skipped.
    if (count >= static_cast<int>(list.size()))
        return;
    if (GameObject *slot = list[count].get()) {
        // A slot shows from the first participant that fills it (the scene may start it hidden).
        slot->SetActive(true);
        if (Text *label = Part<Text>(slot, "name Text"))
            label->text = name;
        AssetManager *assets = AssetManager::instance;
        if (Image *flag = Part<Image>(slot, "flag")) {
            flag->SetEnabled(true);
            // The pictures come with the registry (flags) and from the menu (avatars); a battle before the
            // first menu, the tutorial, has no avatars yet.
            if (assets && !assets->regionSprites.empty())
                flag->sprite = assets->GetRegionSprite(FlagIndex(region));
        }
        if (Image *avatar = Part<Image>(slot, "bg/ava"); avatar && assets && !assets->avatarSprites.empty())
            avatar->sprite = assets->GetAvatar(iconId);
    }
    // Counts even when the slot reference is empty, so that participant uses up the position and
    // the next one moves on.
    ++count;
}

void PlayerList::UpdateList() {
    myTeamCount = enemyTeamCount = 0;
    RelayClient &relay = Relay::Client();
    Team local = HealthUI::LocalTeam();
    for (const PlayerState *player : relay.PlayerList()) {
        auto region = player->customProperties.find("Region");
        // Without a "Region" property the player is left out and takes no slot; a missing "IconID"
        // only falls back to avatar 0.
        if (region == player->customProperties.end())
            continue;
        auto icon = player->customProperties.find("IconID");
        int iconId = icon == player->customProperties.end() ? 0 : icon->second.Or<int32_t>(0);
        bool own = static_cast<Team>(relay.GetTeam(player->actorNumber)) == local;
        Fill(own, player->nickName, region->second.Or<std::string>(""), iconId);
    }
    if (GameManager *gm = GameManager::instance)
        for (const GameManager::BotEntry &bot : gm->botsList)
            Fill(bot.team == local, bot.nickName, bot.region, bot.iconId);
}

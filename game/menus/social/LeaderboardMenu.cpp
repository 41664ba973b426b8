/*
 * Fills the leaderboard through a chain of backend requests in which one answer starts the next:
 * the top places, their pictures, five leagues from brilliant to paper, and last the player's own
 * standing if no row held it. playerCount carries the position reached from one request to the
 * next, so rows must be filled in ranking order. Answers with an outdated load number are dropped,
 * and each request arms a watchdog that its answer disarms. An error ends the chain, so only a
 * complete run reaches SuccesfullLoaded, which shows the screen.
 */
#include "game/menus/social/LeaderboardMenu.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/account/Players_info_item.h"
#include "game/account/ProfileText.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/SocialScreens.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
// Null when the row, the path or the component is missing; the setters below then do nothing, so a
// row may lack some parts.
template <class T> T *Part(GameObject *row, const std::string &path) {
    Transform *found = row ? row->transform()->Find(path) : nullptr;
    return found ? found->gameObject()->GetComponent<T>() : nullptr;
}

void SetText(GameObject *row, const std::string &path, const std::string &value) {
    if (Text *text = Part<Text>(row, path))
        text->text = value;
}

void SetInteractable(GameObject *row, const std::string &path, bool interactable) {
    if (Button *button = Part<Button>(row, path))
        button->interactable = interactable;
}

std::string OwnName(const std::string &name) {
    return "<color='#ff4400'>" + name + "</color>";
}
} // namespace

// This handler does not look at the load number, so an error from a dropped load can still be
// logged.
std::function<void(const BackendError &)> LeaderboardMenu::OnError() {
    // The chain stops here; the armed watchdog ends the wait.
    return [](const BackendError &error) {
        Log::Error("Error on Load LeaderBoard");
        Log::Error(error.message);
    };
}

void LeaderboardMenu::CancelLoad() {
    if (!loading)
        return;
    loading = false;
    // Requests already sent cannot be recalled here; raising the number makes the one they
    // captured out of date, so their answers stop at the Current check.
    ++loadNumber;
    // Nobody waits for the dropped chain's answer any more.
    SocialScreens::DisarmWatchdog();
}

// Starting again while a load is running is allowed: the new number makes the older chain stop at
// its next answer.
void LeaderboardMenu::LoadLeaderBoard() {
    ++loadNumber;
    loading = true;
    playerCount = 0;
    // Assumed true until FillName meets the player's own name in some row.
    IAMLOOSER = true;
    // League rows are reused, and FillLeagueRow shows only those it fills, so rows left from a
    // longer list must be hidden first.
    for (const Ref<GameObject> &league : {contentBrilliant, contentGold, contentSilver, contentBronze, contentPaper})
        if (GameObject *container = league.get())
            for (Transform *row : container->transform()->Children())
                row->gameObject()->SetActive(false);
    // Podium rows stay visible even when nobody holds the place, so they get a placeholder and a
    // dead info button.
    for (const Ref<GameObject> &row : topPlayers) {
        SetInteractable(row.get(), "bg name/btn info", false);
        SetText(row.get(), "bg name/Text", "NONE");
    }
    // Empty ids also matter later: LoadPodiumAvatar takes one as the end of the podium.
    goldIDplayer.clear();
    silverIDplayer.clear();
    bronzeIDplayer.clear();
    LoadTopPlayers();
}

void LeaderboardMenu::SuccesfullLoaded() {
    loading = false;
    if (EditMenu *edit = FindObjectOfType<EditMenu>())
        edit->SendingSuccessful();
    if (GeneralMenu *menu = FindObjectOfType<GeneralMenu>())
        if (GameObject *main = menu->screens[SocialScreens::MainScreen].get())
            main->SetActive(false);
    // Shown only now, so the player does not see the table while it is being filled.
    gameObject()->SetActive(true);
    Log::Info(std::string("LeaderBoard loaded success And I LOOSER: ") + (IAMLOOSER ? "True" : "False"));
}

// Returns true for the player's own row, which is coloured and has no info button. Other rows hand
// their id and name to the card, so the button opens the right player.
bool LeaderboardMenu::FillName(GameObject *row, const std::string &namePath, const std::string &buttonPath,
                               const LeaderboardEntry &entry) {
    // Names are compared, not ids. The empty check keeps an unnamed entry from matching a player
    // whose own name is still empty.
    bool own = !entry.displayName.empty() && entry.displayName == StaticVariables::PlayerName;
    if (own) {
        IAMLOOSER = false;
        SetText(row, namePath, OwnName(entry.displayName));
        SetInteractable(row, buttonPath, false);
        return true;
    }
    if (Players_info_item *card = row ? row->GetComponent<Players_info_item>() : nullptr) {
        card->playerID = entry.playerId;
        card->nickName = entry.displayName;
    }
    SetInteractable(row, buttonPath, true);
    SetText(row, namePath, entry.displayName);
    return false;
}

// Place counts from 0 for gold to 2 for bronze and picks both the id and the row. The id is kept
// because the picture is requested later, after this answer is gone.
void LeaderboardMenu::FillPodiumRow(int place, const LeaderboardEntry &entry) {
    std::string *ids[] = {&goldIDplayer, &silverIDplayer, &bronzeIDplayer};
    *ids[place] = entry.playerId;
    GameObject *row = topPlayers[place].get();
    FillName(row, "bg name/Text", "bg name/btn info", entry);
    SetText(row, "bg name/damage player/damage Text", std::to_string(entry.value));
    ++playerCount;
}

void LeaderboardMenu::FillLeagueRow(GameObject *row, const LeaderboardEntry &entry) {
    FillName(row, "content/name Text", "content/btn info", entry);
    // Positions count from 0, so the entry at position 3 is shown as 4.
    SetText(row, "content/numer Text", std::to_string(entry.position + 1));
    SetText(row, "content/count damage Text", std::to_string(entry.value));
    row->SetActive(true);
    ++playerCount;
}

void LeaderboardMenu::LoadTopPlayers() {
    SocialScreens::ArmWatchdog();
    Backend::Client().GetLeaderboard(
        Statistic, playerCount, PodiumSize,
        [this, number = loadNumber](const std::vector<LeaderboardEntry> &entries) {
            if (!Current(number))
                return;
            SocialScreens::DisarmWatchdog();
            // Stops at the shorter of the answer and the podium: with two players, bronze keeps
            // its placeholder and its empty id.
            for (size_t k = 0; k < entries.size() && k < PodiumSize; ++k)
                FillPodiumRow(static_cast<int>(k), entries[k]);
            LoadGoldPlayersAvatar();
        },
        OnError(), Guard());
}

// The three picture requests run one after another, each given the next step as a member pointer.
// A player without a usable picture leaves the row's image alone and the chain still goes on.
void LeaderboardMenu::LoadPodiumAvatar(int place, const std::string &playerId, void (LeaderboardMenu::*next)()) {
    // Places fill from the top, so an empty id means the lower ones are empty too. With a single
    // player, gold loads its picture and the silver step goes straight to the leagues.
    if (playerId.empty()) {
        LoadBrilliantLB();
        return;
    }
    SocialScreens::ArmWatchdog();
    Backend::Client().GetPlayerCombinedInfo(
        playerId,
        [this, place, next, number = loadNumber](const PlayerCombinedInfo &info) {
            if (!Current(number))
                return;
            SocialScreens::DisarmWatchdog();
            // An account with fewer keys has been deleted or never finished its creation.
            auto icon = info.userData.find("IconID");
            if (info.userData.size() >= 2 && icon != info.userData.end()) {
                std::optional<int> avatar = ProfileText::Int(icon->second.value);
                GeneralMenu *menu = FindObjectOfType<GeneralMenu>();
                Image *picture = Part<Image>(topPlayers[place].get(), "bg/ava");
                // Another player's own text: a picture only for an avatar that exists.
                if (SpritePtr sprite = avatar && menu ? menu->GetAvatar(*avatar) : nullptr; sprite && picture)
                    picture->sprite = sprite;
            }
            (this->*next)();
        },
        OnError(), Guard());
}

void LeaderboardMenu::LoadGoldPlayersAvatar() {
    LoadPodiumAvatar(0, goldIDplayer, &LeaderboardMenu::LoadSilverPlayersAvatar);
}

void LeaderboardMenu::LoadSilverPlayersAvatar() {
    LoadPodiumAvatar(1, silverIDplayer, &LeaderboardMenu::LoadBronzePlayersAvatar);
}

void LeaderboardMenu::LoadBronzePlayersAvatar() {
    LoadPodiumAvatar(2, bronzeIDplayer, &LeaderboardMenu::LoadBrilliantLB);
}

// Asks for the entries that follow those already placed. With 3 podium places and 10 league rows
// filled, playerCount is 13 and the next league starts at position 13, the fourteenth player.
void LeaderboardMenu::LoadLeague(GameObject *league, void (LeaderboardMenu::*next)()) {
    SocialScreens::ArmWatchdog();
    // Held as a Ref because the container may be destroyed before the answer comes; it then counts
    // as having no rows.
    Ref<GameObject> container(league);
    Backend::Client().GetLeaderboard(
        Statistic, playerCount, countPerLeague,
        [this, container, next, number = loadNumber](const std::vector<LeaderboardEntry> &entries) {
            if (!Current(number))
                return;
            SocialScreens::DisarmWatchdog();
            GameObject *rows = container.get();
            int available = rows ? rows->transform()->childCount() : 0;
            if (static_cast<int>(entries.size()) > available)
                Log::Error("Leaderboard: " + std::to_string(entries.size()) + " entries for " +
                           std::to_string(available) + " rows of \"" + (rows ? rows->name : std::string("none")) +
                           "\"");
            // Only entries that get a row raise playerCount. If 10 arrive for 8 rows, the last two
            // are not lost: the next league's request begins with them. An empty answer fills
            // nothing and moves on to the next league.
            for (int k = 0; k < static_cast<int>(entries.size()) && k < available; ++k)
                FillLeagueRow(rows->transform()->GetChild(k)->gameObject(), entries[k]);
            (this->*next)();
        },
        OnError(), Guard());
}

void LeaderboardMenu::LoadBrilliantLB() {
    LoadLeague(contentBrilliant.get(), &LeaderboardMenu::LoadGoldLB);
}

void LeaderboardMenu::LoadGoldLB() {
    LoadLeague(contentGold.get(), &LeaderboardMenu::LoadSilverLB);
}

void LeaderboardMenu::LoadSilverLB() {
    LoadLeague(contentSilver.get(), &LeaderboardMenu::LoadBronzeLB);
}

void LeaderboardMenu::LoadBronzeLB() {
    LoadLeague(contentBronze.get(), &LeaderboardMenu::LoadPaperLB);
}

void LeaderboardMenu::LoadPaperLB() {
    LoadLeague(contentPaper.get(), &LeaderboardMenu::CheckLooserScore);
}

// Runs last because IAMLOOSER is settled only after the podium and all leagues are filled. A
// player already in the table needs no extra lines; otherwise one more request fetches the
// standing.
void LeaderboardMenu::CheckLooserScore() {
    if (!IAMLOOSER) {
        for (const Ref<GameObject> &line : looserLine)
            if (line)
                line->SetActive(false);
        SuccesfullLoaded();
        return;
    }
    SocialScreens::ArmWatchdog();
    Backend::Client().GetLeaderboardAroundPlayer(
        Statistic, 1,
        [this, number = loadNumber](const std::vector<LeaderboardEntry> &entries) {
            if (!Current(number))
                return;
            SocialScreens::DisarmWatchdog();
            GameObject *line = looserLine[1].get();
            // The own row is the first child of the second line object; without it the texts are
            // skipped but the load still finishes.
            Transform *own = line && line->transform()->childCount() > 0 ? line->transform()->GetChild(0) : nullptr;
            for (const LeaderboardEntry &entry : entries) {
                // The answer may hold neighbours as well, so only the entry with the player's name
                // is written.
                if (entry.displayName != StaticVariables::PlayerName || !own)
                    continue;
                SetText(own->gameObject(), "content/numer Text", std::to_string(entry.position + 1));
                SetText(own->gameObject(), "content/name Text", OwnName(entry.displayName));
                SetText(own->gameObject(), "content/count damage Text", std::to_string(entry.value));
                own->gameObject()->SetActive(true);
            }
            for (const Ref<GameObject> &shown : looserLine)
                if (shown)
                    shown->SetActive(true);
            SuccesfullLoaded();
        },
        OnError(), Guard());
}

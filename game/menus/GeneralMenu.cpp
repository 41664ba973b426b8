/*
 * Switches the menu's top-level screens and keeps its rewarded-video buttons in step with the ads
 * service. Most screens simply trade places with the main one, while the reward screen is laid
 * over it. The shop and the leaderboard are not shown here on opening: the edit controller's
 * StartSuccessful is called and the screen's own component starts its load. Closing them restores
 * the main screen and, where needed, the market or editor page beneath. The helpers skip empty
 * references, so a scene may leave slots unset.
 */
#include "game/menus/GeneralMenu.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "game/account/PlayerPreview.h"
#include "game/armoury/PremiumShopUI.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/menus/social/LeaderboardMenu.h"
#include "game/services/AdsManager.h"
#include "ui/Button.h"

namespace {
void Show(const Ref<GameObject> &go, bool shown) {
    if (go)
        go->SetActive(shown);
}

bool Shown(const Ref<GameObject> &go) {
    return go && go->activeSelf();
}

// Only the upper end is checked, so the index must be 0 or more. With two children, index 1 gives
// the second and index 2 gives null.
Ref<GameObject> Child(const Ref<GameObject> &parent, int index) {
    if (!parent || index >= parent->transform()->childCount())
        return nullptr;
    return Ref<GameObject>(parent->transform()->GetChild(index)->gameObject());
}

void SetInteractable(const Ref<GameObject> &go, bool interactable) {
    if (Button *button = go ? go->GetComponent<Button>() : nullptr)
        button->interactable = interactable;
}

const Ref<GameObject> &Entry(const std::vector<Ref<GameObject>> &list, size_t i) {
    // The function returns a reference, so the empty entry is static and outlives the call.
    static const Ref<GameObject> none;
    return i < list.size() ? list[i] : none;
}
} // namespace

void GeneralMenu::Start() {
    LoadAvatar(StaticVariables::avatar_id);
    market_grid = Child(MarketUI, 1);
    chose_grid = Child(MarketUI, 2);
}

void GeneralMenu::FixedUpdate() {
    IsLoadetADS(AdsManager::instance && AdsManager::instance->IsLoaded());
}

EditMenu *GeneralMenu::EditMenuCS() {
    if (!m_EditMenu)
        m_EditMenu = FindObjectOfType<EditMenu>();
    return m_EditMenu.get();
}

// An index outside 0 to 7 matches no slot and leaves all the screens hidden.
void GeneralMenu::SwitchUI(int index) {
    for (size_t i = 0; i < screens.size(); ++i)
        Show(screens[i], static_cast<int>(i) == index);
}

void GeneralMenu::StateShopUI(bool state) {
    if (state) {
        if (EditMenu *edit = EditMenuCS())
            edit->StartSuccessful();
        if (PremiumShopUI *shop = ShopUI ? ShopUI->GetComponent<PremiumShopUI>() : nullptr)
            shop->LoadPremiumShop();
        else
            Log::Error("The shop screen has no premium shop");
        return;
    }
    Show(ShopUI, false);
    Show(GeneralUI, true);
    // A market still active under the shop comes back on chose_grid, so the next
    // StateMarketUI(false) only steps back to market_grid.
    if (Shown(MarketUI)) {
        Show(market_grid, false);
        Show(chose_grid, true);
    }
    if (Shown(EditUI))
        if (EditMenu *edit = EditMenuCS())
            edit->DefaultUIEdit();
}

void GeneralMenu::StateMarketUI(bool state) {
    // With chose_grid open, false goes back one level to market_grid; a second false then reaches
    // the lines below and closes the whole market.
    if (Shown(chose_grid)) {
        Show(market_grid, !state);
        Show(chose_grid, state);
        return;
    }
    Show(MarketUI, state);
    Show(GeneralUI, !state);
}

void GeneralMenu::StateEditUI(bool state) {
    Show(EditUI, state);
    Show(GeneralUI, !state);
    if (!state)
        if (PlayerPreview *preview = FindObjectOfType<PlayerPreview>())
            preview->LoadPlayerData();
}

void GeneralMenu::StateRewardUI(bool state) {
    Show(RewardUI, state);
}

void GeneralMenu::StateLiderorddUI(bool state) {
    if (state) {
        if (EditMenu *edit = EditMenuCS())
            edit->StartSuccessful();
        if (LeaderboardMenu *board = LiderbordUI ? LiderbordUI->GetComponent<LeaderboardMenu>() : nullptr)
            board->LoadLeaderBoard();
        else
            Log::Error("The leaderboard screen has no leaderboard");
        return;
    }
    // A load still under way stops here, so it neither shows the board again nor mixes into the next load.
    if (LeaderboardMenu *board = LiderbordUI ? LiderbordUI->GetComponent<LeaderboardMenu>() : nullptr)
        board->CancelLoad();
    Show(LiderbordUI, false);
    Show(GeneralUI, true);
    if (EditMenu *edit = EditMenuCS())
        edit->SendingSuccessful();
}

void GeneralMenu::StateClandUI(bool state) {
    Show(ClanUI, state);
    Show(GeneralUI, !state);
}

void GeneralMenu::StateProfilUI(bool state) {
    Show(ProfilUI, state);
    Show(GeneralUI, !state);
}

void GeneralMenu::ReloadGame() {
    SceneManager::LoadScene("loading");
}

void GeneralMenu::IsLoadetADS(bool loaded) {
    // Entry 0 belongs to the pen editor and the rest to other menus; with fewer than two entries
    // the whole pass is skipped, pen 1 included.
    if (adsBTN.size() < 2)
        return;
    if (PencilAndTankEditClass) {
        bool penOne = PencilAndTankEditClass->currentDisplayItem == 1;
        if (!loaded) {
            if (penOne)
                SetInteractable(adsBTN[0], false);
            // Without a video the spinner shows on pen 1 and hides on the other pens, whose buy
            // button is left to the pen editor.
            Show(Entry(spinerAdsBtn, 0), penOne);
        } else if (penOne) {
            SetInteractable(adsBTN[0], true);
            Show(Entry(spinerAdsBtn, 0), false);
        }
    }
    EditMenu *edit = EditMenuCS();
    bool penEditorOpen = edit && Shown(edit->EditPencilUI);
    for (size_t i = 1; i < adsBTN.size(); ++i) {
        // While the pen editor is open, the entries from 1 on keep their last state.
        if (penEditorOpen)
            continue;
        SetInteractable(adsBTN[i], loaded);
        Show(Entry(spinerAdsBtn, i), !loaded);
    }
}

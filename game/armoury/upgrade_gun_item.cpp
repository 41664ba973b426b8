/*
 * Draws one node of the gun upgrade tree and handles a press on it. RenderingLine derives the look
 * and the connecting line from the node's own flags and those of its neighbours: stack_item for a
 * node of the first row, previous_item for the others, so those flags must be up to date before it
 * runs. SelectedItem publishes the node in GunUpgrade's static fields and has the facade refresh
 * price and description.
 */
#include "game/armoury/upgrade_gun_item.h"

#include "engine/Engine.h"
#include "game/armoury/GunUpgrade.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "ui/Animator.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
enum Look { Locked = 0, Upgradable = 1, Upgrading = 2, Done = 3, Plain = 4 };
} // namespace

// A failed search is not remembered, so the next call tries again.
GunUpgrade *upgrade_gun_item::Facade() {
    if (!m_GunUpgradeCS)
        m_GunUpgradeCS = FindObjectOfType<GunUpgrade>(true);
    return m_GunUpgradeCS.get();
}

void upgrade_gun_item::SelectedItem() {
    SoundManagerUI::Play("0,0");
    // Set before the facade is looked up, so the selection holds even when none is found.
    GunUpgrade::nameUpgrade = name_upgrade;
    GunUpgrade::countUpgrade = upgradeValue;
    GunUpgrade::indexItem = index_item;
    GunUpgrade *facade = Facade();
    if (!facade)
        return;
    facade->GroupPriceUpgradeClass.PricesGunName();
    LoadDataUpgrade &section = facade->LoadDataUpgradeClass;
    section.TextPrice(index_item);
    if (Animator *description = section.signatureItemText.get()) {
        std::string n = std::to_string(index_item);
        // Node 3 plays mov3 and shows the text of title_info_upgrade_movies3, or that key itself
        // without a localisation.
        description->Play("mov" + n);
        Transform *t = description->transform();
        if (t->childCount() > 0)
            if (Text *text = t->GetChild(0)->gameObject()->GetComponent<Text>())
                text->text = LocalizationManager::instance
                                 ? LocalizationManager::instance->GetLocalizedValue("title_info_upgrade_movies" + n)
                                 : "title_info_upgrade_movies" + n;
    }
}

void upgrade_gun_item::ShowLine(bool shown) {
    if (line)
        line->gameObject()->SetActive(shown);
}

void upgrade_gun_item::ShowPiece(int piece, bool shown) {
    if (line && line->transform()->childCount() > piece)
        line->transform()->GetChild(piece)->gameObject()->SetActive(shown);
}

void upgrade_gun_item::SizePiece(int piece, float width) {
    if (line && line->transform()->childCount() > piece)
        if (RectTransform *rt = RectTransform::Of(line->transform()->GetChild(piece)->gameObject()))
            rt->SetSizeDelta({width, SecondVector});
}

// The piece that reaches from this node's column to the done node above.
void upgrade_gun_item::LineTo(int aboveColumn) {
    if (aboveColumn < 0 || aboveColumn > 2)
        return;
    size_t above = static_cast<size_t>(aboveColumn);
    // shiftLine is indexed by the distance in columns: from column 2 to column 0 it is entry 2. A
    // middle node has two pieces, 1 for a node above in column 2 and 0 for the others.
    switch (orientation) {
    case 0:
        SizePiece(0, shiftLine[above]);
        break;
    case 1:
        if (aboveColumn == 2) {
            ShowPiece(1, true);
            ShowPiece(0, false);
            SizePiece(1, shiftLine[1]);
        } else {
            ShowPiece(0, true);
            if (aboveColumn == 0)
                ShowPiece(1, false);
            SizePiece(0, shiftLine[aboveColumn == 0 ? 1 : 0]);
        }
        break;
    case 2:
        SizePiece(0, shiftLine[2 - above]);
        break;
    default:
        break;
    }
}

void upgrade_gun_item::RenderingLine() {
    if (startLine) {
        GunUpgrade *facade = Facade();
        int running = facade ? facade->LoadDataUpgradeClass.IndexItem() : LoadDataUpgrade::NoNode;
        if (state_study && !state_item && index_item == running)
            visual_ui.StateItemUI(Upgrading);
        if (state_item) {
            if (state_study) {
                ShowLine(true);
                visual_ui.StateItemUI(Done);
            }
            return;
        }
        // A node under study must not fall through to the looks of a free node below.
        if (state_study)
            return;
        ShowLine(false);
        bool besideBusy = false;
        // First-row nodes exclude one another: once one in stack_item has time or state_item set,
        // this one turns plain.
        for (Ref<upgrade_gun_item> &other : stack_item)
            if (other && (other->time || other->state_item))
                besideBusy = true;
        visual_ui.StateItemUI(besideBusy ? Plain : Upgradable);
        Log::Info("Running upgrade node " + std::to_string(running));
        return;
    }
    if (state_study && !state_item) {
        visual_ui.StateItemUI(Upgrading);
        return;
    }
    if (state_study && state_item) {
        // With several done nodes above, each is drawn in turn and the last one leaves its width.
        // With none, the look stays as it was.
        for (Ref<upgrade_gun_item> &above : previous_item)
            if (above && above->state_study && above->state_item) {
                visual_ui.StateItemUI(Done);
                ShowLine(true);
                LineTo(above->orientation);
            }
        return;
    }
    if (state_study || state_item)
        return;
    ShowLine(false);
    if (itemChek) {
        visual_ui.StateItemUI(Plain);
        return;
    }
    // One done node above is enough to open this one.
    bool aboveDone = false;
    for (Ref<upgrade_gun_item> &above : previous_item)
        if (above && above->state_item)
            aboveDone = true;
    visual_ui.StateItemUI(aboveDone ? Upgradable : Locked);
}

void upgrade_gun_item::ClearItemUI() {
    ShowLine(false);
    state_study = time = itemChek = state_item = false;
    visual_ui.StateItemUI(Plain);
}

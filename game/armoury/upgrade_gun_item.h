#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/foundation/VisualStates.h"

class GameObject;
class GunUpgrade;
class RectTransform;
class Text;

// One node of the gun upgrade tree: which row and branch it stands for, the flags the row rule sets, and
// its look with the connector line to the done node of the row above.
class upgrade_gun_item : public Component {
public:
    std::string name_upgrade;
    int upgradeValue = 1;
    int index_item = 0;
    // Row 0: no row above.
    bool startLine = false;
    // Column: 0 left, 1 middle, 2 right.
    int orientation = 0;
    std::array<Ref<upgrade_gun_item>, 3> previous_item;
    std::array<Ref<upgrade_gun_item>, 2> stack_item;
    // The connector line; its children 0 and 1 are the two line pieces.
    Ref<RectTransform> line;
    VisualStates visual_ui;
    Ref<Text> timeText;
    Ref<GameObject> spiner;

    bool state_study = false;
    bool time = false;
    bool itemChek = false;
    bool state_item = false;

    std::array<float, 3> shiftLine{10.0f, 310.0f, 610.0f};
    float SecondVector = 10.0f;
    Ref<GunUpgrade> m_GunUpgradeCS;

    void SelectedItem();
    void RenderingLine();
    void ClearItemUI();

private:
    GunUpgrade *Facade();
    void ShowLine(bool shown);
    void ShowPiece(int piece, bool shown);
    void SizePiece(int piece, float width);
    void LineTo(int aboveColumn);
};

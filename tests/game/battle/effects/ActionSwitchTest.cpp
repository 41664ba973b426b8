// The battle screen's move and fire buttons, pressed as a player does before a flick: the flick then
// drives the tank or fires its gun in the action phase.
#include <gtest/gtest.h>

#include "../../../support/Tap.h"
#include "EffectsHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "ui/Toggle.h"

namespace {
struct ActionCase {
    const char *button;
    int action;
    bool drives, fires;
};

std::ostream &operator<<(std::ostream &os, const ActionCase &c) {
    return os << c.button;
}

// A swipe down the field from the tank, which the aim view keeps in the screen's middle.
void Flick() {
    ASSERT_TRUE(Swipe({Screen::width * 0.5f, Screen::height * 0.45f}, {Screen::width * 0.5f, Screen::height * 0.25f}))
        << "nothing on the screen takes the touch";
}

bool PlayerShotSeen() {
    for (Bullet *bullet : FindObjectsOfType<Bullet>())
        if (!bullet->botShot)
            return true;
    return false;
}
} // namespace

class ActionSwitch : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionSwitch, TheChosenButtonDecidesWhatTheFlickDoes) {
    const ActionCase &c = GetParam();
    EffectsBattle b;
    b.Enter("1x1", "map_1x1_field", 2);
    BattleHarness &h = b.h;
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            return gm->isGameStarted && gm->turn == 0 && PencilManager::instance && PencilManager::instance->pencilObj;
        },
        40));
    h.RunFor(1.5f); // the aim view settles over the tank
    // Move is lit from the start; a press lights the pressed one alone.
    EXPECT_TRUE(tap::Find("Move")->GetComponent<Toggle>()->isOn());
    ASSERT_TRUE(tap::On(c.button));
    EXPECT_EQ(gm->actionState, c.action);
    EXPECT_TRUE(tap::Find(c.button)->GetComponent<Toggle>()->isOn());
    EXPECT_NE(tap::Find("Move")->GetComponent<Toggle>()->isOn(), tap::Find("Shoot")->GetComponent<Toggle>()->isOn());

    Flick();
    ASSERT_TRUE(PencilManager::instance->madeSwipe);
    Vector3 start = LocalTank()->transform()->position();
    ASSERT_TRUE(h.RunUntil([&] { return gm->turn == 1; }, 6));
    bool fired = false;
    for (int frame = 0; frame < 180 && !fired; ++frame) {
        Engine::RunFrames(1);
        fired = PlayerShotSeen();
    }
    h.RunFor(1.0f);
    EXPECT_EQ(fired, c.fires);
    EXPECT_EQ(Vector3::Distance(LocalTank()->transform()->position(), start) > 0.5f, c.drives);
    // The choice holds for the next round too.
    ASSERT_TRUE(h.RunUntil([&] { return gm->turn == 0 && PencilManager::instance->pencilObj; }, 12));
    EXPECT_EQ(gm->actionState, c.action);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ActionSwitch,
                         ::testing::Values(ActionCase{"Move", 0, true, false}, ActionCase{"Shoot", 1, false, true}),
                         [](const auto &info) { return std::string(info.param.button); });
